#include "TextMeasure.h"

#include <QFontMetrics>

namespace {

TextMeasure::Function &Installed()
{
    static TextMeasure::Function measure;
    return measure;
}

} // namespace

namespace TextMeasure {

int Width(const QFont &font, const QString &text)
{
    if (Installed())
        return Installed()(font, text);
    return QFontMetrics(font).horizontalAdvance(text);
}

void Set(Function measure)
{
    Installed() = std::move(measure);
}

} // namespace TextMeasure
