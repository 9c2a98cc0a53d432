#pragma once

#include <QFont>
#include <QString>

#include <functional>

// Text widths for the rules that depend on them (label shortening, message
// dialog layout). Tests set a measure of their own so that results do not
// depend on the fonts installed.
namespace TextMeasure {

using Function = std::function<int(const QFont &font, const QString &text)>;

// The width of `text` in `font`, in pixels, as the measure in force gives it.
int Width(const QFont &font, const QString &text);

// Installs `measure`; an empty function restores the font metrics.
void Set(Function measure);

} // namespace TextMeasure
