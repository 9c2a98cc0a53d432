/*
 * Routes every text width and line height through a measure that can be swapped at run time, and
 * falls back to Qt font metrics when none is installed. Width and LineHeight each check their own
 * installed function. WrappedExtent does its own greedy wrapping with Width and LineHeight when a
 * width measure is installed; otherwise it asks Qt for a word-wrapped, tab-expanded bounding
 * rectangle.
 */
#include "TextMeasure.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>

#include <algorithm>

namespace {

// A function-local static, so the installed measure exists before its first use, whatever the
// order of static initialisation.
TextMeasure::Function &Installed()
{
    static TextMeasure::Function measure;
    return measure;
}

std::function<int(const QFont &)> &InstalledLineHeight()
{
    static std::function<int(const QFont &)> lineHeight;
    return lineHeight;
}

// Greedy word wrapping with the measure in force.
QSize WrapWithMeasure(const QFont &font, const QString &text, int maxWidth)
{
    int widest = 0;
    int lines = 0;
    QString expanded = text;
    // Each tab becomes eight spaces before splitting, so tab widths come from the installed
    // measure too.
    expanded.replace(QLatin1Char('\t'), QStringLiteral("        "));
    for (const QString &paragraph : expanded.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word moves to a new line only when the line already holds something, so a word
            // wider than maxWidth stays alone on its line. With maxWidth 50 and words "aa" and
            // "bb" 30 wide each, "aa bb" exceeds 50: "aa" closes one line and "bb" starts the
            // next, giving 2 lines.
            if (!line.isEmpty() && TextMeasure::Width(font, candidate) > maxWidth) {
                widest = std::max(widest, TextMeasure::Width(font, line));
                ++lines;
                line = word;
            } else {
                line = candidate;
            }
        }
        widest = std::max(widest, TextMeasure::Width(font, line));
        // Every paragraph counts at least one line, including an empty one left by consecutive
        // newlines.
        ++lines;
    }
    return {widest, lines * TextMeasure::LineHeight(font)};
}

} // namespace

namespace TextMeasure {

int Width(const QFont &font, const QString &text)
{
    if (Installed())
        return Installed()(font, text);
    return QFontMetrics(font).horizontalAdvance(text);
}

int LineHeight(const QFont &font)
{
    if (InstalledLineHeight())
        return InstalledLineHeight()(font);
    return QFontMetrics(font).height();
}

QSize WrappedExtent(const QFont &font, const QString &text, int maxWidth)
{
    // Only the width measure picks the path: without one, Qt's result is used and any height set
    // by SetLineHeight is ignored.
    if (Installed())
        return WrapWithMeasure(font, text, maxWidth);
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, maxWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs, text)
        .size();
}

void Set(Function measure)
{
    Installed() = std::move(measure);
}

void SetLineHeight(std::function<int(const QFont &)> lineHeight)
{
    InstalledLineHeight() = std::move(lineHeight);
}

} // namespace TextMeasure
