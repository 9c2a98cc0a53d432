/*
 * Converts a code combo's items text into parallel lists of codes and texts and back again. It
 * also finds a code without regard to case, sorts both lists in step, folds French accented
 * letters and places the code edit beside the combo box.
 */
#include "CodeItemList.h"

#include "StringUtils.h"

#include <utility>

TCodeItemList TCodeItemList::FromItemsText(const QString &value)
{
    TCodeItemList list;
    QString text = value;
    // "<|>" is rewritten to "=" before splitting, so that both separators split the same way:
    // "ab<|>x" gives code "AB" and text "x".
    text.replace(QStringLiteral("<|>"), QStringLiteral("="));
    // CR LF is replaced first and a lone CR after it, so that a single "\n" split handles text
    // from any platform.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A closing line break, such as ItemsText writes, leaves an empty last piece. Dropping it
    // means "A=x\r\nB=y\r\n" yields two pairs rather than three.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        const qsizetype separator = line.indexOf(QLatin1Char('='));
        // A line without "=" is no pair; the class library gives it an empty
        // code and drops its first character.
        list.Codes.append(separator < 0 ? QString() : line.left(separator).toUpper());
        list.Texts.append(separator < 0 ? line.mid(1) : line.mid(separator + 1));
    }
    return list;
}

QString TCodeItemList::ItemsText() const
{
    QString text;
    // The loop stops at the shorter list, so lists of different lengths are never read past their
    // end.
    for (qsizetype i = 0; i < Codes.size() && i < Texts.size(); ++i)
        text += Codes[i] + QLatin1Char('=') + Texts[i] + QStringLiteral("\r\n");
    return text;
}

int TCodeItemList::IndexOfCode(const QString &code) const
{
    for (qsizetype i = 0; i < Codes.size(); ++i)
        if (Codes[i].compare(code, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

namespace {

void QuickSort(QStringList &keys, QStringList &other, int low, int high)
{
    // The left part is sorted by recursion and the right part by looping, so each level of the
    // partition makes only one recursive call.
    while (low < high) {
        int i = low;
        int j = high;
        const QString pivot = keys[(low + high) / 2];
        do {
            while (AnsiCompareText(keys[i], pivot) < 0)
                ++i;
            while (AnsiCompareText(keys[j], pivot) > 0)
                --j;
            // Each swap of two keys also swaps the same two positions in `other`, which keeps
            // every code paired with its text.
            if (i <= j) {
                keys.swapItemsAt(i, j);
                other.swapItemsAt(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j)
            QuickSort(keys, other, low, j);
        low = i;
    }
}

} // namespace

void TCodeItemList::Sort(TSortedType by)
{
    // When the lengths differ, the swaps made in `other` would go out of range, so the lists stay
    // as they are.
    if (by == stNone || Codes.isEmpty() || Codes.size() != Texts.size())
        return;
    if (by == stCode)
        QuickSort(Codes, Texts, 0, int(Codes.size()) - 1);
    else
        QuickSort(Texts, Codes, 0, int(Texts.size()) - 1);
}

QString TCodeItemList::FrenchFolded(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        switch (c.unicode()) {
        case 0xE2: // â
        case 0xE6: // æ
            c = QLatin1Char('a');
            break;
        case 0xE7: // ç
            c = QLatin1Char('c');
            break;
        case 0xE8: // è
        case 0xE9: // é
            c = QLatin1Char('e');
            break;
        case 0xEE: // î
            c = QLatin1Char('i');
            break;
        case 0xF4: // ô
            c = QLatin1Char('o');
            break;
        case 0xFB: // û
            c = QLatin1Char('u');
            break;
        default:
            break;
        }
    }
    return folded;
}

QRect CodePairLayout::CodeEditRect(const QRect &combo, int codeWidth, bool visibleCode, bool ctl3D)
{
    // For example, a combo box whose left edge is 100, with codeWidth 40, the code visible and
    // ctl3D false, places the edit at left 61 with width 40.
    const int left = combo.left() - CodeSpace(codeWidth, visibleCode) + (ctl3D ? 0 : 1);
    return QRect(left, combo.top(), codeWidth, visibleCode ? combo.height() : 0);
}
