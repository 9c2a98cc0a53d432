#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <functional>

// Text widths for the rules that depend on them (label shortening, message
// dialog layout). Tests set a measure of their own so that results do not
// depend on the fonts installed.
namespace TextMeasure {

using Function = std::function<int(const QFont &font, const QString &text)>;

// The width of `text` in `font`, in pixels, as the measure in force gives it.
int Width(const QFont &font, const QString &text);

// The height of one line of text in `font`.
int LineHeight(const QFont &font);

// The size `text` takes when broken into lines at word boundaries to fit
// `maxWidth` (tabs expanded); a word wider than that stands on a line alone.
QSize WrappedExtent(const QFont &font, const QString &text, int maxWidth);

// Installs `measure`; an empty function restores the font metrics.
void Set(Function measure);

// Installs a line height to go with the measure set; empty: the font's.
void SetLineHeight(std::function<int(const QFont &font)> lineHeight);

} // namespace TextMeasure
