/*
 * Lays out a form of labelled edits and combo boxes in two columns above a page control with four
 * pages, and offers two calls that open the date popup or the filter list. The combo boxes'
 * selections are set in FormCreate rather than in the constructor, and PointAtWideFilter runs on a
 * timer after ShowList has dropped the list.
 */
#include "TFormEditsDemo.h"

#include "Te3_CComboBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_Label.h"
#include "Te3_PageControl.h"
#include "Te3_RegNoEdit.h"
#include "Te3_TabSheet.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QTimer>

namespace {

// The widest entry of the filter list: more than the open list shows.
const QString WideFilter = QStringLiteral("Renewal fees of the last three years with reductions");

// Every label shares a 125 by 21 box, centred vertically, so it lines up with the 21-high edit
// that has the same top.
Te3_Label *Label(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetCaption(caption);
    label->SetBounds(left, top, 125, 21);
    label->SetLabelLayout(tlCenter);
    return label;
}

// Both date edits share the same x, width, German date language and starting date; only their top
// differs.
Te3_DateEdit *DateEdit(QWidget *parent, const QString &name, int top)
{
    auto *edit = CreateNamed<Te3_DateEdit>(parent, name);
    edit->SetBounds(140, top, 150, 21);
    edit->SetLanguage(TDateLanguages::de);
    edit->SetDate(QDate(2007, 8, 8));
    return edit;
}

Te3_TabSheet *Page(Te3_PageControl *parent, const QString &name, const QString &caption)
{
    auto *page = CreateNamed<Te3_TabSheet>(parent, name);
    page->SetCaption(caption);
    return page;
}

} // namespace

TFormEditsDemo::TFormEditsDemo(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormEdits"));
    SetCaption(QStringLiteral("Edits demo"));
    SetClientSize(800, 360);

    // The left column steps down 30 pixels per row (tops 12, 42 and 72), with labels at x 10 and
    // edits at x 140; the right column puts its labels at 320 and its combo boxes at 420.
    lblAppNumber = Label(this, QStringLiteral("lblAppNumber"), QStringLiteral("Application number:"), 10, 12);
    edtAppNumber = CreateNamed<Te3_RegNoEdit>(this, QStringLiteral("edtAppNumber"));
    edtAppNumber->SetBounds(140, 12, 121, 21);
    edtAppNumber->SetText(QStringLiteral("1234.4"));

    lblDueDate = Label(this, QStringLiteral("lblDueDate"), QStringLiteral("Due date:"), 10, 42);
    dteDue = DateEdit(this, QStringLiteral("dteDue"), 42);
    dteDue->SetMnShow(true);

    lblBatchDate = Label(this, QStringLiteral("lblBatchDate"), QStringLiteral("Batch date:"), 10, 72);
    dteBatch = DateEdit(this, QStringLiteral("dteBatch"), 72);

    lblCountry = Label(this, QStringLiteral("lblCountry"), QStringLiteral("Country:"), 320, 12);
    ccbCountry = CreateNamed<Te3_CComboBox>(this, QStringLiteral("ccbCountry"));
    ccbCountry->SetBounds(420, 12, 190, 21);
    // Each item is written as code=name; FormCreate selects the Germany entry by its code.
    ccbCountry->SetItemsString(
        QStringLiteral("DE=Germany\r\nFR=France\r\nSE=Sweden\r\nGB=United Kingdom\r\nES=Spain\r\n"));

    lblFilter = Label(this, QStringLiteral("lblFilter"), QStringLiteral("Fee filter:"), 320, 42);
    cbxFilter = CreateNamed<Te3_ComboBox>(this, QStringLiteral("cbxFilter"));
    cbxFilter->SetStyle(csDropDownList);
    cbxFilter->SetBounds(420, 42, 190, 21);
    // The wide entry is the fifth item, index 4, between the examination and designation fees.
    cbxFilter->SetItemsString(QStringLiteral("All fees\r\nFiling fees\r\nSearch fees\r\nExamination fees\r\n")
                              + WideFilter
                              + QStringLiteral("\r\nDesignation fees\r\nClaims fees\r\nRenewal fees\r\n"
                                               "Late payment fees\r\nTranslation fees\r\nOther fees\r\n"));

    pgcPages = CreateNamed<Te3_PageControl>(this, QStringLiteral("pgcPages"));
    pgcPages->SetBounds(10, 240, 780, 110);
    tshFees = Page(pgcPages, QStringLiteral("tshFees"), QStringLiteral("Fees"));
    tshStates = Page(pgcPages, QStringLiteral("tshStates"), QStringLiteral("States"));
    tshLog = Page(pgcPages, QStringLiteral("tshLog"), QStringLiteral("Log"));
    tshDebug = Page(pgcPages, QStringLiteral("tshDebug"), QStringLiteral("Debug"));
    // The Debug page exists but its tab is hidden; the States tab is highlighted.
    tshStates->SetHighlighted(true);
    tshDebug->SetTabVisible(false);
    lblFees = CreateNamed<Te3_Label>(tshFees, QStringLiteral("lblFees"));
    lblFees->SetCaption(QStringLiteral("The fees of the selected payment"));
    lblFees->SetBounds(8, 8, 400, 21);
    pgcPages->SetActivePage(tshFees);
    endLoad();
}

void TFormEditsDemo::FormCreate()
{
    // Selections come after the translation walk, which sets the items anew.
    ccbCountry->SetCode(QStringLiteral("DE"));
    cbxFilter->SetItemIndex(0);
}

void TFormEditsDemo::ShowCalendar()
{
    dteBatch->setFocus(Qt::TabFocusReason);
    dteBatch->OpenCalendar();
}

void TFormEditsDemo::ShowList()
{
    cbxFilter->setFocus(Qt::TabFocusReason);
    cbxFilter->showPopup();
    // The pointer moves onto the wide item once the list is on the screen.
    QTimer::singleShot(150, this, [this] { PointAtWideFilter(); });
}

void TFormEditsDemo::PointAtWideFilter()
{
    QWidget *viewport = cbxFilter->view()->viewport();
    // The longest entry, in whatever language the items are.
    const QStringList items = cbxFilter->Items().Strings();
    // Only a strictly longer item replaces the current choice, so the first of several equally
    // long items wins; with the English items the choice is index 4, the wide filter.
    int row = 0;
    for (int i = 1; i < items.size(); ++i)
        if (items[i].size() > items[row].size())
            row = i;
    // The item's rectangle is in the view's viewport coordinates, so its centre is mapped through
    // the viewport to a global position for the cursor.
    const QPoint at = cbxFilter->view()->visualRect(cbxFilter->model()->index(row, 0)).center();
    QCursor::setPos(viewport->mapToGlobal(at));
}
