/*
 * Shows three data-list grids, each bound to a TDemoList that serves cell texts from a fixed table
 * of rows. The form owns the lists and binds them only in ShowEverything, and the destructor
 * unbinds them before the lists are destroyed. ShowEverything then sends mouse events and opens an
 * editor to put the grids into a sample state: sorted payments, an editable amount and a hint over
 * a shortened name.
 */
#include "TFormGridDemo.h"

#include "TAlignEdit.h"
#include "Te3_DLDrawGrid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

namespace {

// One column's setup: title text, width in pixels, word wrap of its cells, alignment and cell
// type.
struct TDemoColumn {
    const char *title;
    int width;
    bool wordWrap;
    TAlignment alignment;
    TDLColumnType type;
};

// A list over a fixed table of rows, with its columns set up in InitGrid
// as the payment tool's lists set theirs.
class TDemoList : public TDGDataListClient
{
public:
    TDemoList(QVector<TDemoColumn> columns, QVector<QStringList> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
        // Sorts the rows by the clicked column, ascending for type A and descending for any other
        // type, comparing texts as strings, so 1,250.00 sorts before 730.00; bSort reports that
        // the sort was done.
        OnSort = [this](int col, QChar type, bool &bSort) {
            std::sort(m_rows.begin(), m_rows.end(), [col, type](const QStringList &a, const QStringList &b) {
                return type == QLatin1Char('A') ? a.value(col) < b.value(col) : b.value(col) < a.value(col);
            });
            bSort = true;
        };
    }

    void InitGrid() override
    {
        TDGDataListClient::InitGrid();
        auto *grid = Te3_DLDrawGrid::BoundTo(*this);
        // The row count follows the data: the payments list gets 6 rows (5 plus the title) and the
        // empty list gets 2.
        grid->SetColCount(int(m_columns.size()));
        // The title row stays fixed only above at least one more row.
        grid->SetRowCount(std::max(2, int(m_rows.size()) + 1));
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        for (int c = 0; c < m_columns.size(); ++c) {
            TDLColumn *column = grid->Columns().GetColumn(c);
            column->Title().SetCaption(QString::fromUtf8(m_columns[c].title));
            column->Title().SetWordWrap(true);
            column->SetWordWrap(m_columns[c].wordWrap);
            column->SetAlignment(m_columns[c].alignment);
            column->SetColumnType(m_columns[c].type);
            column->SetWidth(m_columns[c].width);
            column->SetImageInvert(m_columns[c].type == csImage);
        }
        grid->AdjustLayout();
    }

    // Reads row m_rows[ARow], which value() turns into an empty row when ARow is out of range.
    // FirstCol tells the grid where the drawn text starts: for the payment whose applicant ends in
    // ^^2, asking for column 2 gives FirstCol 1 and the applicant's text, so that text spans
    // columns 1 and 2.
    TDLCellText GetCellText(int ACol, int ARow, int &FirstCol) override
    {
        TDLCellText cell = TDGDataListClient::GetCellText(ACol, ARow, FirstCol);
        const QStringList row = m_rows.value(ARow);
        // A cell text with "^^2" covers its column and the next one.
        if (ACol > 0 && row.value(ACol - 1).endsWith(QLatin1String("^^2"))) {
            FirstCol = ACol - 1;
            return SplitCellText(row.value(ACol - 1));
        }
        FirstCol = ACol;
        cell = SplitCellText(row.value(ACol));
        return cell;
    }

private:
    QVector<TDemoColumn> m_columns;
    QVector<QStringList> m_rows;
};

// Applies the setup all three grids share: fixed and cell lines, column sizing, whole-row
// selection, an 18-pixel title, no default drawing and a vertical scroll bar only.
Te3_DLDrawGrid *CreateListGrid(QWidget *form, const char *name)
{
    auto *grid = CreateNamed<Te3_DLDrawGrid>(form, QString::fromUtf8(name));
    grid->SetOptions(GridOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goDrawFocusSelected,
                                  goColSizing, goRowSelect}));
    grid->SetTitleVisible(true);
    grid->SetTitleHeight(18);
    grid->SetDefaultDrawing(false);
    grid->SetTwoColors(true);
    grid->SetShowHint(true);
    grid->SetScrollBars(ssVertical);
    return grid;
}

// A move carries no button; a press names the left button as both cause and held state; a release
// names the left button as cause with none held, as at the end of a click.
void SendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

TFormGridDemo::TFormGridDemo(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormGridDemo"));
    SetCaption(QStringLiteral("Data-list grids"));
    SetClientSize(1000, 760);

    // Pictures are read from an img folder next to the executable; the payments list names them in
    // its Sel. column.
    const QString picturePath = QCoreApplication::applicationDirPath() + QStringLiteral("/img/");
    m_payments = std::make_unique<TDemoList>(
        QVector<TDemoColumn>{{"Application number", 120, false, taLeftJustify, csString},
                             {"Applicant or owner of the patent", 200, false, taLeftJustify, csString},
                             {"Remarks", 240, true, taLeftJustify, csString},
                             {"Amount to pay (EUR)", 80, false, taRightJustify, csString},
                             {"Sel.", 40, false, taCenter, csImage}},
        QVector<QStringList>{
            {"EP 01 234 567.8", "Nordhavn Instruments GmbH", "", "1,250.00", "3_check"},
            {"EP 02 345 678.9", "Brenvik & Partners, a firm whose name is far too long for this column", "", "730.00",
             "3_uncheck"},
            {"EP 03 456 789.0", "Holmsted AB",
             "Renewal fee for the fifth year, paid with the additional fee for late payment", "1,640.00", "3_check"},
            {"EP 04 567 890.1", "Fee for the whole batch, written across two columns^^2", "", "95.00", "3_uncheck"},
            {"EP 05 678 901.2", "Kvarnby Optics", "", "2,480.00", "3_check"},
        });
    m_fees = std::make_unique<TDemoList>(
        QVector<TDemoColumn>{{"Fee code", 70, false, taLeftJustify, csString},
                             {"Fee", 300, false, taLeftJustify, csString},
                             {"Amount", 90, false, taRightJustify, csString},
                             {"Reduction", 80, false, taRightJustify, csString},
                             {"Quantity", 70, false, taRightJustify, csString}},
        QVector<QStringList>{{"001", "Filing fee", "120.00", "0.00", "1"},
                             {"002", "Search fee", "1,350.00", "0.00", "1"},
                             {"033", "Renewal fee for the 3rd year", "490.00", "0.00", "1"},
                             {"015", "Claims fee for the 16th and each subsequent claim", "245.00", "0.00", "4"}});
    m_empty = std::make_unique<TDemoList>(QVector<TDemoColumn>{{"Template", 300, false, taLeftJustify, csString},
                                                               {"Date", 100, false, taLeftJustify, csString}},
                                          QVector<QStringList>{});
    m_empty->SetEmptyGrid(true);

    grdPayments = CreateListGrid(this, "grdPayments");
    grdPayments->SetBounds(10, 10, 980, 300);
    // Loads each named picture once into a cache that every call shares, adding .png to the name;
    // a file that can't be read is cached as a null pixmap.
    grdPayments->OnGetImage = [this, picturePath](QObject *, const QString &name, const QPixmap *&bitmap) {
        static QHash<QString, QPixmap> pictures;
        if (!pictures.contains(name))
            pictures.insert(name, QPixmap(picturePath + name + QStringLiteral(".png")));
        bitmap = &pictures[name];
    };
    grdFees = CreateListGrid(this, "grdFees");
    grdFees->SetBounds(10, 330, 980, 200);
    grdEmpty = CreateListGrid(this, "grdEmpty");
    grdEmpty->SetBounds(10, 550, 980, 200);
    endLoad();
}

// The grids are the form's children and outlive the member lists, which are destroyed right after
// this body, so each grid is detached from its list first.
TFormGridDemo::~TFormGridDemo()
{
    grdPayments->SetDataList(nullptr);
    grdFees->SetDataList(nullptr);
    grdEmpty->SetDataList(nullptr);
}

void TFormGridDemo::ShowEverything()
{
    grdPayments->SetDataList(m_payments.get());
    grdFees->SetDataList(m_fees.get());
    grdEmpty->SetDataList(m_empty.get());
    // The fee grid's amount column becomes editable with a Te3_Edit editor, which ShowColumnEditor
    // opens below at column 2, row 1.
    grdFees->Columns().GetColumn(2)->SetReadOnly(false);
    grdFees->Columns().GetColumn(2)->SetClassEditor(QStringLiteral("Te3_Edit"));
    // The window puts the cell's value into the editor when an edit begins.
    grdFees->OnBeginEditorClick = [this](int col, int row, const QString &) {
        // GetCellText needs a FirstCol to write into; only the returned text is used.
        int firstCol = col;
        auto *edit = static_cast<TAlignEdit *>(grdFees->Columns().GetColumn(col)->Editor());
        edit->SetText(m_fees->GetCellText(col, row, firstCol).Text);
    };
    // A click on the first title sorts ascending; row 3 becomes current.
    const QPoint title = grdPayments->CellRect(0, 0).center();
    SendMouse(grdPayments->viewport(), QEvent::MouseButtonPress, title);
    SendMouse(grdPayments->viewport(), QEvent::MouseButtonRelease, title);
    grdPayments->SetRow(3);
    grdFees->ShowColumnEditor(2, 1, true);
    // Once painted (rows at their heights), the mouse over the shortened
    // applicant shows its hint.
    QTimer::singleShot(100, this, [this] {
        SendMouse(grdPayments->viewport(), QEvent::MouseMove, grdPayments->CellRect(1, 2).center());
    });
}
