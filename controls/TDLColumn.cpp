/*
 * Keeps a column's settings in the object itself. Width is read from and written to the grid at
 * the column's index, and a newly created editor is handed to the grid.
 */
#include "TDLColumn.h"

#include "TDLColumnEditors.h"
#include "Te3_DLDrawGrid.h"

TDLColumn::TDLColumn(Te3_DLDrawGrid &grid, int index)
    : m_grid(grid), m_index(index), m_color(grid.Color()), m_title(grid.FixedColor())
{
}

TDLColumn::~TDLColumn()
{
    // m_editor is a QPointer, so if the editor is already gone, data() is null and the delete does
    // nothing.
    delete m_editor.data();
}

void TDLColumn::SetColumnType(TDLColumnType value)
{
    m_columnType = value;
    if (value == csImage)
        m_alignment = taCenter;
}

void TDLColumn::SetClassEditor(const QString &Name)
{
    m_classEditor = Name;
    // An existing editor stays even when the name changes; only the stored name follows.
    if (m_editor || Name.trimmed().isEmpty())
        return;
    std::unique_ptr<QWidget> editor = TDLColumnEditors::Create(Name);
    if (!editor)
        return;
    m_editor = editor.release();
    m_grid.AdoptEditor(*m_editor);
}

QFont TDLColumn::StyledFont(const QFont &base) const
{
    QFont font = base;
    font.setBold(m_fontStyle & fsBold);
    font.setItalic(m_fontStyle & fsItalic);
    font.setUnderline(m_fontStyle & fsUnderline);
    font.setStrikeOut(m_fontStyle & fsStrikeOut);
    return font;
}

int TDLColumn::Width() const
{
    return m_grid.ColWidths(m_index);
}

void TDLColumn::SetWidth(int Value)
{
    m_grid.SetColWidths(m_index, Value);
}
