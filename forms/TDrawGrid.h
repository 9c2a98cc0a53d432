#pragma once

#include "GridCellContent.h"
#include "TControl.h"
#include "TGraphics.h"
#include "VirtualKeys.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QVector>

#include <functional>
#include <initializer_list>

class TInplaceEdit;

// The grid options, numbered as the class library stores them (bit 0 first).
enum TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = int;
constexpr TGridOptions GridOptions(std::initializer_list<TGridOption> options)
{
    TGridOptions set = 0;
    for (const TGridOption option : options)
        set |= 1 << option;
    return set;
}

// What a cell being drawn is.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = int;

// What a press on the grid is doing until the button is released.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

struct TGridCoord {
    int X = -1;
    int Y = -1;
    bool operator==(const TGridCoord &) const = default;
};

// Inclusive cell range.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
    bool operator==(const TGridRect &) const = default;
};

// The class library's owner-drawn grid: rows and columns of cells whose
// content the owner paints in OnDrawCell, the first FixedRows and FixedCols
// standing still as titles. It scrolls by whole rows and columns (the
// vertical scroll bar's value is TopRow - FixedRows), keeps one current cell
// (Col, Row) and a selection, lets the user size and move columns and rows
// with the mouse, and under goEditing opens an in-place editor on the
// current cell (F2 or a typed character; Enter or moving to another cell
// writes the text back through OnSetEditText).
//
// Every move of the current cell, from keys, wheel, mouse or the Col/Row
// writers, runs through FocusCell, so OnSelectCell can refuse any of them.
// Cell rectangles are in viewport coordinates.
class TDrawGrid : public QAbstractScrollArea, public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    using TDrawCellEvent = std::function<void(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect,
                                              TGridDrawState State)>;
    using TSelectCellEvent = std::function<void(int ACol, int ARow, bool &CanSelect)>;
    using TMouseEvent = std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double,
                                           int X, int Y)>;
    using TMouseMoveEvent = std::function<void(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y)>;
    // Key is a virtual-key code (VirtualKeys.h); keys without one do not
    // reach the handler, which consumes a key by setting Key to 0.
    using TKeyEvent = std::function<void(int &Key, TShiftState Shift)>;
    using TKeyPressEvent = std::function<void(QChar &Key)>;
    using TMovedEvent = std::function<void(int FromIndex, int ToIndex)>;
    using TGetEditEvent = std::function<void(int ACol, int ARow, QString &Value)>;
    using TSetEditEvent = std::function<void(int ACol, int ARow, const QString &Value)>;

    explicit TDrawGrid(QWidget *parent = nullptr);
    ~TDrawGrid() override;

    int ColCount() const { return int(m_colWidths.size()); }
    void SetColCount(int value);
    int RowCount() const { return int(m_rowHeights.size()); }
    void SetRowCount(int value);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    // Sets every column to the new width.
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    // Sets every row to the new height.
    void SetDefaultRowHeight(int value);
    int ColWidths(int col) const { return m_colWidths.value(col, 0); }
    // The least width a column is sized to from `before` (its width until
    // then): a few characters' width, so that its border can always be taken
    // again, or `before` when the column was narrower still.
    int LeastColWidth(int before) const;
    void SetColWidths(int col, int value);
    int RowHeights(int row) const { return m_rowHeights.value(row, 0); }
    void SetRowHeights(int row, int value);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int value);

    TGridOptions Options() const { return m_options; }
    void SetOptions(TGridOptions value);
    bool HasOption(TGridOption option) const { return m_options & (1 << option); }
    // With goRowSelect, Left and Right choose the current cell's column
    // (scrolled into view, no click: the row stays) instead of scrolling
    // sideways, for grids whose cells a keyboard user edits one by one.
    bool ColumnKeys() const { return m_columnKeys; }
    void SetColumnKeys(bool value) { m_columnKeys = value; }

    int Col() const { return m_current.X; }
    void SetCol(int value) { FocusCell(value, m_current.Y, true); }
    int Row() const { return m_current.Y; }
    void SetRow(int value) { FocusCell(m_current.X, value, true); }
    TGridRect Selection() const { return m_selection; }
    void SetSelection(const TGridRect &value);
    int TopRow() const { return m_topLeft.Y; }
    void SetTopRow(int value);
    int LeftCol() const { return m_topLeft.X; }
    void SetLeftCol(int value);
    // Rows (columns) after the fixed ones that fit wholly into the client area.
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // The cell's rectangle without its grid lines; empty for a cell that is
    // scrolled out of the client area.
    QRect CellRect(int ACol, int ARow) const;
    // The cell under a viewport point, a grid line counting to the cell left
    // of (above) it; -1 for a coordinate past the last cell.
    TGridCoord MouseToCell(int X, int Y) const;
    TGridState GridState() const { return m_gridState; }

    TColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const TColor &value);
    TColor Color() const { return m_color; }
    void SetColor(const TColor &value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);

    bool EditorMode() const;
    void SetEditorMode(bool value);
    TInplaceEdit *InplaceEditor() const { return m_editor; }
    // The grid or its editor has the focus of its window.
    bool IsActiveControl() const;

    void InvalidateCell(int ACol, int ARow);
    void InvalidateRow(int ARow);

    // Moves the current cell: nothing when it is the current one; otherwise
    // OnSelectCell may refuse; then the move, the cell scrolled into view, a
    // repaint and, when `click`, OnClick. `extend` grows the selection from
    // its anchor (Shift with goRangeSelect). Answers whether the cell is current.
    bool FocusCell(int ACol, int ARow, bool click, bool extend = false);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    std::function<void()> OnTopLeftChanged;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMovedEvent OnColumnMoved;
    TMovedEvent OnRowMoved;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

    // The cell as words for the accessibility interface (grid coordinates,
    // fixed cells included): the default asks OnGetCellContent. Grids that
    // know their cells' texts answer themselves.
    virtual TGridCellContent CellContent(int ACol, int ARow);
    std::function<void(int ACol, int ARow, TGridCellContent &Content)> OnGetCellContent;
    // Whether the cell is drawn selected.
    virtual bool IsCellSelected(int ACol, int ARow) const { return m_selection.Contains(ACol, ARow); }

    // The editor's hooks (called by TInplaceEdit).
    virtual QString GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const QString &Value);
    virtual int GetEditLimit() { return 0; }
    virtual bool CanEditAcceptKey(QChar) { return true; }
    virtual bool CanEditModify() { return true; }
    // The editor's text changed (not while it was loaded): the class library
    // copies it into the cell at once.
    virtual void EditorTextChanged() { UpdateText(); }
    // Keys the editor does not handle itself come here.
    void EditorKey(QKeyEvent *event);

protected:
    // Draws the content of one cell; the default fires OnDrawCell.
    virtual void DrawCell(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State);
    virtual void KeyDown(int &Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar &Key);
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, const QPoint &pos);
    virtual void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, const QPoint &pos);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos);
    virtual void DblClick();
    virtual void TopLeftChanged();
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    // Before the grid works out which rows fit above row `last` (to scroll
    // it into view, or how far the scroll bar reaches): a grid whose rows take
    // the heights their texts want gives the rows from `last` upwards theirs
    // here, as painting them would, so that the row is wholly shown.
    virtual void MeasureRowsUpTo(int last) { Q_UNUSED(last) }
    // A press is broken off (a modal box opened, the window was deactivated).
    virtual void CancelMode();
    virtual TInplaceEdit *CreateEditor();
    virtual bool CanEditShow();
    // Writes the editor's text into the cell.
    virtual void UpdateText();
    // The answer of a row or column move; the default takes every move.
    virtual bool CanMove(TGridState kind, int FromIndex, int ToIndex);

    void ShowEditor();
    void HideEditor();
    // The editor placed over the current cell with its text reloaded.
    void UpdateEditor();
    // A press at `pos` would size a column or row.
    bool IsSizingAt(const QPoint &pos) const;
    bool IsFixedCell(int ACol, int ARow) const { return ACol < m_fixedCols || ARow < m_fixedRows; }
    bool IsInGrid(int ACol, int ARow) const
    {
        return ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount();
    }

    // The default drawing's parts, for grids that draw cells themselves.
    void FillCellBackground(TCanvas &Canvas, const QRect &Rect, TGridDrawState State) const;
    static void DrawFocusRect(QPainter &painter, const QRect &rect);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int FixedWidth() const;
    int FixedHeight() const;
    // Left edge of a column, top edge of a row, or -1 when scrolled away.
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    int LastFullyVisible(const QVector<int> &sizes, int fixedExtent, int first, int extent) const;
    int FirstToShow(const QVector<int> &sizes, int fixed, int last, int extent) const;
    void ScrollIntoView(int ACol, int ARow);
    void SetTopLeft(int left, int top);
    void UpdateScrollBars();
    void ClampCurrent();
    TGridRect SelectionFor(const TGridCoord &anchor, const TGridCoord &current) const;
    // The columns (rows) in the client area, each with its left (top) edge.
    QVector<QPair<int, int>> ShownCols() const;
    QVector<QPair<int, int>> ShownRows() const;
    void DrawGridLines(QPainter &painter, const QVector<QPair<int, int>> &cols,
                       const QVector<QPair<int, int>> &rows) const;
    void DrawDefaultEdges(QPainter &painter, const QRect &rect) const;
    bool SizingBorder(const QPoint &pos, TGridState &kind, int &index) const;
    void MoveIndex(TGridState kind, int from, int to);
    void ResizeSizes(QVector<int> &sizes, int count, int defaultSize);

    QVector<int> m_colWidths;
    QVector<int> m_rowHeights;
    int m_fixedCols = 1;
    int m_fixedRows = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 24;
    int m_gridLineWidth = 1;
    TGridOptions m_options = GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
    TGridCoord m_current{1, 1};
    TGridCoord m_anchor{1, 1};
    TGridRect m_selection{1, 1, 1, 1};
    TGridCoord m_topLeft{1, 1};
    TColor m_fixedColor = clBtnFace();
    TColor m_color = clWindow();
    bool m_defaultDrawing = true;
    bool m_ctl3D = true;
    TScrollStyle m_scrollBars = ssBoth;
    TGridState m_gridState = gsNormal;
    int m_sizingIndex = -1;
    int m_sizingOrigin = 0;
    int m_sizingLeast = 1;
    int m_moveFrom = -1;
    QPointer<TInplaceEdit> m_editor;
    bool m_editorMode = false;
    bool m_updatingScrollBars = false;
    bool m_passingFocus = false;
    bool m_columnKeys = false;
};
