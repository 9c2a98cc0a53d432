#pragma once

#include "TDLColumnTitle.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class Te3_DLDrawGrid;

// The font styles a column gives its cells' text.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

// One column of a data-list grid: how its cells are drawn and aligned,
// whether they wrap, its title and its column editor. Width is the grid's
// width of the column at the column's index.
class TDLColumn
{
public:
    TDLColumn(Te3_DLDrawGrid &grid, int index);
    virtual ~TDLColumn();
    TDLColumn(const TDLColumn &) = delete;
    TDLColumn &operator=(const TDLColumn &) = delete;

    int Index() const { return m_index; }

    // The column editor once created (none before); the grid owns it.
    QWidget *Editor() const { return m_editor; }
    TDLColumnType ColumnType() const { return m_columnType; }
    // An image column is centred.
    void SetColumnType(TDLColumnType value);
    // The class of the column editor (any case); a name the factory knows
    // creates the editor at once, hidden.
    QString ClassEditor() const { return m_classEditor; }
    void SetClassEditor(const QString &Name);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value) { m_alignment = value; }
    // Where shortening deletes characters: from the start, the end or the middle.
    TAlignment DeleteAlign() const { return m_deleteAlign; }
    void SetDeleteAlign(TAlignment value) { m_deleteAlign = value; }
    TFontStyles FontStyle() const { return m_fontStyle; }
    void SetFontStyle(TFontStyles value) { m_fontStyle = value; }
    // `base` with the column's font style.
    QFont StyledFont(const QFont &base) const;
    TVertAlignment VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TVertAlignment value) { m_vertAlign = value; }
    // Stored only.
    TColor Color() const { return m_color; }
    void SetColor(const TColor &value) { m_color = value; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    TDLColumnTitle &Title() { return m_title; }
    const TDLColumnTitle &Title() const { return m_title; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool value) { m_visible = value; }
    int Width() const;
    // Sets the grid's width of the column; a width set from code is never
    // taken for a user resize (only a sizing with the mouse rescales).
    virtual void SetWidth(int Value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }
    bool ImageInvert() const { return m_imageInvert; }
    void SetImageInvert(bool value) { m_imageInvert = value; }
    bool FixedWidth() const { return m_fixedWidth; }
    void SetFixedWidth(bool value) { m_fixedWidth = value; }
    // The width the scaling keeps for the column's text where the other
    // columns can give up room (0: only what its title needs).
    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value) { m_minWidth = value; }

private:
    Te3_DLDrawGrid &m_grid;
    int m_index;
    QPointer<QWidget> m_editor;
    TDLColumnType m_columnType = csString;
    QString m_classEditor = QStringLiteral("Te3_Edit");
    TAlignment m_alignment = taLeftJustify;
    TAlignment m_deleteAlign = taRightJustify;
    TFontStyles m_fontStyle = 0;
    TVertAlignment m_vertAlign = vaTopJustify;
    TColor m_color;
    bool m_readOnly = true;
    TDLColumnTitle m_title;
    bool m_visible = true;
    bool m_wordWrap = true;
    bool m_imageInvert = false;
    bool m_fixedWidth = false;
    int m_minWidth = 0;
};
