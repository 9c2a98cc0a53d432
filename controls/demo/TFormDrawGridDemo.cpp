/*
 * Sets up two draw grids that are painted and edited through callbacks over row lists the form
 * owns; in each callback grid row r above 0 reads data row r - 1, and in the documents grid column
 * c above 0 reads field c - 1. A click on a fee title re-sorts the rows and repaints, and
 * ShowSampleState sends input events to reach a fixed sample state.
 */
#include "TFormDrawGridDemo.h"

#include "MLTranslate.h"
#include "Te3DrawGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// Column indexes of the fee grid; FeeColumns, the last, is their count, 5, used for the column
// count and the width table.
enum FeeColumn { colNumber, colFee, colCountry, colAmount, colDocument, FeeColumns };

const QStringList &Countries()
{
    static const QStringList countries{"Austria", "Belgium", "Bulgaria", "Croatia", "Cyprus", "Denmark",
                                       "Estonia", "Finland", "France", "Germany", "Greece", "Hungary",
                                       "Ireland", "Italy", "Latvia"};
    return countries;
}

QStringList FeeTitles()
{
    return {MLTranslate("No.", "No."), MLTranslate("Fee", "Fee"), MLTranslate("Country", "Country"),
            MLTranslate("Amount", "Amount"), MLTranslate("Document", "Document")};
}

// Sends only a key press, synchronously, with no matching release.
void SendKey(QWidget *target, int key, Qt::KeyboardModifiers modifiers = {}, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
}

} // namespace

TFormDrawGridDemo::TFormDrawGridDemo(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormDrawGrid"));
    SetCaption(QStringLiteral("Draw grid demo"));
    SetClientSize(600, 430);

    grdFees = CreateNamed<Te3DrawGrid>(this, QStringLiteral("grdFees"));
    grdFees->SetBounds(8, 8, 584, 300);
    grdFees->SetAnchors(akLeft | akTop | akRight | akBottom);
    grdFees->SetHint(QStringLiteral("Fees|The fees of the batch; click a title to sort"));
    SetUpFees();

    grdDocuments = CreateNamed<Te3DrawGrid>(this, QStringLiteral("grdDocuments"));
    grdDocuments->SetBounds(8, 316, 584, 106);
    grdDocuments->SetAnchors(akLeft | akRight | akBottom);
    grdDocuments->SetHint(QStringLiteral("Documents|The documents sent with the batch"));
    SetUpDocuments();
    endLoad();
}

void TFormDrawGridDemo::SetUpFees()
{
    static const QStringList fees{"Filing fee", "Search fee", "Examination fee", "Designation fee",
                                  "Renewal fee", "Claims fee", "Late payment fee"};
    // Makes 39 sample rows. For i = 1: 12000 + 3571 = 15571 cents shows as 155.71, the fee is the
    // second of seven and the country is index 7, Finland; i = 0 gives 120.00 because the cents
    // are zero-padded. Every fourth row from number 1 names a document.
    for (int i = 0; i < 39; ++i) {
        const int cents = 12000 + (i * 3571) % 90000;
        m_fees.append({QString::number(i + 1), fees[i % fees.size()], Countries()[(i * 7) % Countries().size()],
                       QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')),
                       i % 4 == 0 ? QStringLiteral("Power of attorney.pdf") : QString()});
    }
    grdFees->SetColCount(FeeColumns);
    // The row count is one more than the data to make room for the title row, which is kept fixed
    // together with the number column.
    grdFees->SetRowCount(int(m_fees.size()) + 1);
    grdFees->SetFixedCols(1);
    grdFees->SetFixedRows(1);
    grdFees->SetFixedButtons(true);
    grdFees->SetOptions(grdFees->Options() | GridOptions({goEditing}));
    const int widths[FeeColumns] = {36, 170, 120, 90, 140};
    for (int c = 0; c < FeeColumns; ++c)
        grdFees->SetColWidths(c, widths[c]);

    // Row 0 draws the translated titles, with a triangle after the one the rows were last sorted
    // by; data rows read m_fees[row - 1].
    grdFees->OnDrawCell = [this](TCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState) {
        if (row == 0) {
            QString title = FeeTitles().value(col);
            if (col == m_sortedBy)
                title += QStringLiteral(" \u25B2");
            grdFees->DrawStr(canvas, rect, title, taCenter);
            return;
        }
        const QStringList &fee = m_fees[row - 1];
        const bool number = col == colAmount || col == colNumber;
        grdFees->DrawStr(canvas, rect, fee.value(col), number ? taRightJustify : taLeftJustify);
    };
    grdFees->OnGetEditText = [this](int col, int row, QString &value) { value = m_fees[row - 1].value(col); };
    grdFees->OnSetEditText = [this](int col, int row, const QString &value) { m_fees[row - 1][col] = value; };
    // The number column can't be edited; the country edits with a pick list, and the document with
    // an ellipsis button whose click fills in a fixed file name.
    grdFees->OnShowEditor = [](int col, int, bool &allow) { allow = col != colNumber; };
    grdFees->OnGetEditStyle = [](int col, int, TEditStyle &style) {
        style = col == colCountry ? esPickList : col == colDocument ? esEllipsis : esSimple;
    };
    grdFees->OnGetEditAlign = [](int col, int, TAlignment &align) {
        align = col == colAmount ? taRightJustify : taLeftJustify;
    };
    grdFees->OnGetPicklist = [](int col, int, QStringList &list) {
        if (col == colCountry)
            list = Countries();
    };
    grdFees->OnEditButtonClick = [this] {
        grdFees->Editor()->SetText(QStringLiteral("Power of attorney.pdf"));
    };
    // Only the column titles are buttons.
    grdFees->OnCheckButton = [](int, int row, bool &enabled) { enabled = row == 0; };
    grdFees->OnFixedCellClick = [this](int col, int) { SortFees(col); };
}

// Always sorts ascending, and stably, so rows with equal keys keep their order. Number and amount
// compare as numbers, putting 10 after 9 where text would put it first; the other columns use the
// locale's text order.
void TFormDrawGridDemo::SortFees(int column)
{
    std::stable_sort(m_fees.begin(), m_fees.end(), [column](const QStringList &a, const QStringList &b) {
        if (column == colNumber || column == colAmount)
            return a.value(column).toDouble() < b.value(column).toDouble();
        return a.value(column).localeAwareCompare(b.value(column)) < 0;
    });
    m_sortedBy = column;
    grdFees->viewport()->update();
}

void TFormDrawGridDemo::SetUpDocuments()
{
    // Column 0 of this grid stays blank; columns 1 and 2 show the kind and the file of
    // m_documents[row - 1].
    m_documents = {{"Power of attorney", "attorney.pdf"}, {"Priority document", ""}, {"Translation", ""}};
    grdDocuments->SetColCount(3);
    grdDocuments->SetRowCount(int(m_documents.size()) + 1);
    grdDocuments->SetColWidths(0, 24);
    grdDocuments->SetColWidths(1, 200);
    grdDocuments->SetColWidths(2, 250);
    grdDocuments->OnDrawCell = [this](TCanvas &canvas, int col, int row, const QRect &rect, TGridDrawState) {
        QString text;
        if (row == 0 && col > 0)
            text = col == 1 ? MLTranslate("Document", "Document") : MLTranslate("File", "File");
        else if (row > 0 && col > 0)
            text = m_documents[row - 1].value(col - 1);
        grdDocuments->DrawStr(canvas, rect, text, row == 0 ? taCenter : taLeftJustify);
    };
    // Only the file column opens an editor, and that editor always has the ellipsis style.
    grdDocuments->OnShowEditor = [](int col, int, bool &allow) { allow = col == 2; };
    grdDocuments->OnGetEditStyle = [](int, int, TEditStyle &style) { style = esEllipsis; };
    grdDocuments->OnGetEditText = [this](int col, int row, QString &value) {
        value = m_documents[row - 1].value(col - 1);
    };
    grdDocuments->OnSetEditText = [this](int col, int row, const QString &value) {
        m_documents[row - 1][col - 1] = value;
    };
    // The current column is the file column, the one editable column, when the editor is made to
    // show at all times.
    grdDocuments->SetCol(2);
    grdDocuments->SetOptions(grdDocuments->Options() | GridOptions({goEditing, goAlwaysShowEditor}));
}

void TFormDrawGridDemo::ShowSampleState()
{
    activateWindow();
    grdFees->setFocus();
    // Row 3 is the third fee, since row 0 holds the titles, and the country column makes the
    // editor a pick list through OnGetEditStyle.
    grdFees->SetRow(3);
    grdFees->SetCol(colCountry);
    // The "Fee" title held down.
    const QPoint title = grdFees->CellRect(colFee, 0).center();
    QMouseEvent press(QEvent::MouseButtonPress, title, grdFees->viewport()->mapToGlobal(title), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(grdFees->viewport(), &press);
    SendKey(grdFees, Qt::Key_F2);
    // The later keys go to the editor widget, which F2 has opened by now because sendEvent
    // delivers each key before it returns.
    SendKey(grdFees->Editor(), Qt::Key_Down, Qt::AltModifier);
    SendKey(grdFees->Editor(), Qt::Key_G, {}, QStringLiteral("g"));
}
