#pragma once

#include "DLGridRules.h"
#include "IDLCellHint.h"
#include "TDGDataListClient.h"
#include "TDLColumns.h"
#include "TDLGridLink.h"
#include "Te3DrawGrid.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class TDLHintWindow;

// The list control of every list window: an editable draw grid whose rows
// a data source (TDGDataListClient, bound through DataList) supplies on
// demand, shown through typed columns (TDLColumns) with a title row that
// sorts, column widths scaled to the client width, selected-row lists and
// a cell range, alternating row colours, word-wrapped cells whose rows
// grow, text shortened with "...", images and cells spanning columns, a
// current-row indicator, column editors opened over a cell and hints with
// a cell's full text.
//
// Rows are grid rows (0 is the title row when TitleVisible); the data
// source, the cell texts and the editor events use data rows (grid row - 1
// under a title). Only the visible rows are ever asked for.
class Te3_DLDrawGrid : public Te3DrawGrid, public IDLCellHint
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
    using TDLClickEvent = std::function<void(int MouseCol, int Row)>;
    // Sender is the grid for image titles and the data source for image
    // cells; the picture stays the handler's.
    using TDLGetImageEvent = std::function<void(QObject *Sender, const QString &Name, const QPixmap *&Bitmap)>;
    using TDGEditorClickEvent = std::function<void(int Col, int Row, const QString &Text)>;

    explicit Te3_DLDrawGrid(QWidget *parent = nullptr);
    ~Te3_DLDrawGrid() override;

    TDLColumns &Columns() { return m_columns; }
    const TDLColumns &Columns() const { return m_columns; }

    bool ScaleCol() const { return m_scaleCol; }
    void SetScaleCol(bool value);
    bool DrawLines() const { return m_drawLines; }
    void SetDrawLines(bool value);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value);
    bool RangeSelect() const { return m_rangeSelect; }
    void SetRangeSelect(bool value) { m_rangeSelect = value; }
    bool ColMoving() const { return m_colMoving; }
    void SetColMoving(bool value);
    bool AdjustRows() const { return m_adjustRows; }
    void SetAdjustRows(bool value) { m_adjustRows = value; }
    bool Indicator() const { return m_indicator; }
    void SetIndicator(bool value);
    bool TitleVisible() const { return m_titleVisible; }
    void SetTitleVisible(bool value);
    int TitleHeight() const { return m_titleHeight; }
    void SetTitleHeight(int value);
    // Kept only while goRowSelect is in Options.
    bool TwoColors() const { return m_twoColors; }
    void SetTwoColors(bool value);
    TColor SecondColor() const { return m_secondColor; }
    void SetSecondColor(const TColor &value);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }

    TDGDataListClient *DataList() const { return m_dataList; }
    // The grid `source` is bound to, nullptr while it is bound to none.
    static Te3_DLDrawGrid *BoundTo(const TDGDataListClient &source);
    // Closes a bound source, binds `value` (or none), runs its InitGrid and
    // installs its cell drawing and double click.
    void SetDataList(TDGDataListClient *value);

    // The selected-row list as data rows joined by ",".
    QString RowSelectList() const;
    // The grid rows of the selected-row list, in list order.
    const QVector<int> &SelectedRows() const { return m_selectedRows; }
    // Left column, top row, right column, bottom row joined by ","; four
    // times -1 without a range.
    QString RangeSelectRect() const;
    // The column under the mouse cursor now, -1 outside the cells.
    int MouseCol() const;
    int SortColumn() const { return m_sortCol; }
    // 'N' none, 'A' ascending, 'D' descending.
    QChar SortState() const { return m_sortState; }
    TGridCoord LastPressCell() const { return m_lastPress; }
    // What the data source needs of the grid's shape.
    TDLGridShape Shape() const { return {ColCount(), RowCount(), m_titleVisible}; }
    // The grid is its form's active control (its editor does not count).
    bool IsFormActiveControl() const;

    // With ColMoving, the data column shown at a display position and the
    // first position showing a data column (0 when none).
    int DataColumn(int Position);
    int DisplayColumn(int DataCol) const;

    // Stores the widths, scales them and with AdjustRows cuts the height to
    // whole rows. Every list calls it at the end of its InitGrid.
    void AdjustLayout();
    void StoreColumnWidths();
    void ScaleColumns();
    void ScaleColumnsKeeping(int Sized);
    // The height row `ARow` wants for the texts it shows.
    int RowAutoHeight(int ARow);

    // Opens the editor of data column ACol over grid row ARow + 1. A first
    // call for a row only marks it; a second one (or Force) opens.
    void ShowColumnEditor(int ACol, int ARow, bool Force);

    // Ends every open column editor as a focus move would: OnEndEditorClick
    // with its value. For commits that must not depend on a focus-out, which
    // an inactive window never gets.
    void EndColumnEditors();

    // A cell's words for a screen reader (grid coordinates): the column's
    // title, the data source's text (none for a picture, whose check state
    // the source tells), the empty text in the first cell of an empty list.
    TGridCellContent CellContent(int ACol, int ARow) override;
    bool IsCellSelected(int ACol, int ARow) const override;
    // IDLCellHint; ARow is a grid row.
    bool GetCellHint(int ACol, int ARow, QString &Text, QString &Extra) override;
    QRect CellRect(int ACol, int ARow) const override { return TDrawGrid::CellRect(ACol, ARow); }
    TGridCoord MouseToCell(int X, int Y) const override { return TDrawGrid::MouseToCell(X, Y); }

    // The cell drawing the data source uses. DrawCellText draws one line
    // (shortened) or wrapped text; in measuring mode it only records widths.
    void DrawCellText(TCanvas &Canvas, const QRect &Rect, int ACol, int GridRow, const QString &Text,
                      TAlignment Alignment, TVertAlignment VertAlign, bool WordWrap);
    // Clears the cell, then draws the picture (if any) placed by the alignments.
    void DrawCellBitmap(TCanvas &Canvas, const QPixmap *Bitmap, const QRect &Rect, TAlignment Alignment,
                        TVertAlignment VertAlign);
    // Text drawn on one line from x: no breaks, no mnemonics.
    static void DrawLine(TCanvas &Canvas, const QRect &Clip, int X, int Y, const QString &Text);
    // A handler that raised while a cell was painted: reported once, after the paint.
    void ReportPaintError(const QString &Text);

    // The columns hand their editors over.
    void AdoptEditor(QWidget &Editor);

    TDLClickEvent OnDLClick;
    TDLGetImageEvent OnGetImage;
    TDGEditorClickEvent OnBeginEditorClick;
    TDGEditorClickEvent OnEndEditorClick;
    std::function<void()> OnChangeColSize;

protected:
    void DrawCellContent(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State) override;
    void KeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool Double, const QPoint &pos) override;
    void MouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, const QPoint &pos) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint &pos) override;
    bool CanMove(TGridState kind, int FromIndex, int ToIndex) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The wheel moves the current row, but not away from an open column
    // editor.
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEditorCell {
        int Col = 0;
        int Row = 0; // data row
    };

    bool EmptyMode() const { return !m_dataList || m_dataList->EmptyGrid(); }
    int DataRowOf(int GridRow) const { return m_titleVisible ? GridRow - 1 : GridRow; }
    int RowLineSpace() const;
    int FixedBandHeight() const;
    int ColumnsRight() const;
    void Click();
    void ForgetDataList();
    void CacheVisibleRows();
    void MeasureRowsUpTo(int last) override;
    // Whether a row's height follows its texts: a column wraps its text.
    bool RowsWrapText() const;
    void MeasureRows(int last);
    void UpdateRowHeights();
    void PaintBeyondRows(QPainter &Painter);
    void PaintEmptyText(QPainter &Painter);
    void PaintColumnChoice(QPainter &Painter) const;
    void DrawTitle(TCanvas &Canvas, int DataCol, const QRect &Rect);
    void DrawSortArrow(TCanvas &Canvas, int DataCol, const QRect &Rect);
    void FillDataCell(TCanvas &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState &State);
    void ApplyScaledWidths(const QVector<int> &Widths);
    QVector<DLGridRules::TScaleColumn> ScaleInput() const;
    // The width data column `c`'s text title needs to be drawn whole: a
    // wrapped title on two lines at most beside its margin, else the whole
    // title.
    int TitleMinimum(int c) const;
    int BorderColumnAt(const QPoint &pos) const;
    void AutoFitColumn(int DataCol);
    void SelectRowsOnPress(Qt::KeyboardModifiers Shift, const TGridCoord &cell, QPoint &pos);
    void SortOnTitle(const TGridCoord &cell);
    void ShiftKeyRows(int Key);
    void UpdateCellHint(const QPoint &pos);
    void HideCellHint();
    // Whether the pointer is over the grid's cells (its viewport), also
    // when the hint window lies between.
    bool PointerOverCells() const;
    TDLColumn *ColumnOfEditor(const QObject *editor) const;
    void EditorEntered(QWidget &Editor);
    void EditorLeft(QWidget &Editor);
    // Escape: the editor closes and its text is dropped; the cell keeps
    // the value it had, and no OnEndEditorClick reports an edit.
    void CancelColumnEditor(QWidget &Editor);
    // Runs one of the grid's events; a handler's error is shown, the grid
    // state returns to normal. Answers false after an error.
    bool RunGuarded(const std::function<void()> &Event);

    TDLColumns m_columns;
    TDLGridLink m_link{*this};
    QPointer<TDGDataListClient> m_dataList;
    QMetaObject::Connection m_dataListGone;
    bool m_scaleCol = true;
    bool m_drawLines = true;
    bool m_rowSelect = false;
    bool m_rangeSelect = false;
    bool m_colMoving = false;
    bool m_adjustRows = true;
    bool m_indicator = false;
    bool m_titleVisible = false;
    int m_titleHeight = 18;
    bool m_twoColors = false;
    TColor m_secondColor = QColor(0xE8, 0xEE, 0xF3);
    bool m_showHint = false;
    QVector<int> m_selectedRows;
    TGridRect m_range{-1, -1, -1, -1};
    int m_sortCol = -1;
    QChar m_sortState = QLatin1Char('N');
    QVector<int> m_colOrder;
    QVector<int> m_storedWidths;
    int m_editorRow = 0;
    QHash<const QWidget *, TEditorCell> m_openEditors;
    TGridCoord m_lastPress{-1, -1};
    // Whether the press was the second of a double click on a data cell.
    bool m_doublePress = false;
    bool m_measuringRows = false;
    bool m_shiftDown = true;
    bool m_ignoreRelease = false;
    QVector<int> m_widthsAtPress;
    bool m_measuring = false;
    int m_measureMax = 0;
    bool m_paintErrorQueued = false;
    bool m_paintFailed = false;
    QPixmap m_ascImage;
    QPixmap m_descImage;
    QPixmap m_indicatorImage;
    TGridCoord m_hintCell{-1, -1};
    TDLHintWindow *m_hintWindow = nullptr;
};
