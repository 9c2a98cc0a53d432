#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// How the code combo orders its pairs.
enum TSortedType { stNone, stCode, stText };

// The pairs of a code combo, free of widgets: parallel lists of codes (upper
// case) and texts, read from and written as the items text, sorted in step.
class TCodeItemList
{
public:
    QStringList Codes;
    QStringList Texts;

    // Lines "code=text" (or "code<|>text"); each line is split at its first
    // "=", and the code stored in upper case.
    static TCodeItemList FromItemsText(const QString &value);
    // One line "code=text" per pair, each ended by CR LF.
    QString ItemsText() const;

    // Position of `code` among the codes ignoring case, -1 when absent.
    int IndexOfCode(const QString &code) const;

    // Sorts by code or by text with a quicksort whose every exchange of two
    // keys exchanges the same two positions of the other list. Nothing
    // happens without keys or when the lists differ in length.
    void Sort(TSortedType by);

    // `text` with the accented lower-case letters â, æ, ç, è, é, î, ô and û
    // replaced by their plain letters, as French texts are looked up.
    static QString FrenchFolded(const QString &text);
};

// Where the code edit of a code combo stands: directly left of the combo box
// (one pixel over its first column when flat), as high as the combo box (no
// height while the code is hidden). The pair's Left and Width include it.
namespace CodePairLayout {

// The width the code takes in front of the combo box.
inline int CodeSpace(int codeWidth, bool visibleCode) { return visibleCode ? codeWidth : 0; }

QRect CodeEditRect(const QRect &combo, int codeWidth, bool visibleCode, bool ctl3D);

} // namespace CodePairLayout
