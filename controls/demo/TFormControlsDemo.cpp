/*
 * Builds a demo window of menus, panels, labels, a scroll box with a painted image, a list box and
 * a memo, each created in the constructor under the parent that nests it. The main menu carries
 * File and Help items, the popup menu belongs to the fee list, and the main panel holds a detail
 * panel above the list and the memo. Helpers in the anonymous namespace create a named component
 * and set the values every call repeats; FormCreate connects the Exit and Clear items.
 */
#include "TFormControlsDemo.h"

#include "TMenu.h"
#include "TMenuItem.h"
#include "Te3_Image.h"
#include "Te3_Label.h"
#include "Te3_ListBox.h"
#include "Te3_MainMenu.h"
#include "Te3_Memo.h"
#include "Te3_Panel.h"
#include "Te3_ScrollBox.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Paints the picture for the notes scroll box: a 64 by 40 white picture with a rectangle inset 4
// pixels on every side (4 + 56 = 60, leaving 4 to the edge at 64) and a 20-pixel circle at 22,10,
// whose centre 32,20 is the picture's centre.
QPixmap Logo()
{
    QPixmap picture(64, 40);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setBrush(QColor(0x1F, 0x4E, 0x9A));
    painter.setPen(Qt::NoPen);
    painter.drawRect(4, 4, 56, 32);
    painter.setBrush(QColor(0xF2, 0xB7, 0x05));
    painter.drawEllipse(22, 10, 20, 20);
    return picture;
}

// Creates a menu item under parent, which is a menu or another item, so File and Help become the
// parents of their sub-items.
TMenuItem *Item(QObject *parent, const QString &name, const QString &caption,
                const QString &hint = QString())
{
    auto *item = CreateNamed<TMenuItem>(parent, name);
    item->SetCaption(caption);
    item->SetHint(hint);
    return item;
}

Te3_Label *Label(QWidget *parent, const QString &name, const QString &caption,
                 const QRect &bounds, TAlignment alignment, TTextLayout layout)
{
    auto *label = CreateNamed<Te3_Label>(parent, name);
    label->SetCaption(caption);
    label->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    label->SetAlignment(alignment);
    label->SetLabelLayout(layout);
    return label;
}

} // namespace

TFormControlsDemo::TFormControlsDemo(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormMain"));
    SetCaption(QStringLiteral("Controls demo"));
    SetClientSize(640, 420);

    // Items are created top-down, each under its parent before its own sub-items, and SetMenu
    // attaches the finished main menu to the form.
    mmnMenu = CreateNamed<Te3_MainMenu>(this, QStringLiteral("mmnMenu"));
    mniFile = Item(mmnMenu, QStringLiteral("mniFile"), QStringLiteral("&File"));
    mniOpen = Item(mniFile, QStringLiteral("mniOpen"), QStringLiteral("&Open..."),
                   QStringLiteral("Open|Opens a batch file"));
    mniSeparator = Item(mniFile, QStringLiteral("mniSeparator"), QStringLiteral("-"));
    mniExit = Item(mniFile, QStringLiteral("mniExit"), QStringLiteral("E&xit"));
    mniHelp = Item(mmnMenu, QStringLiteral("mniHelp"), QStringLiteral("&Help"));
    mniAbout = Item(mniHelp, QStringLiteral("mniAbout"), QStringLiteral("&About..."));
    SetMenu(mmnMenu);

    pmnFees = CreateNamed<TPopupMenu>(this, QStringLiteral("pmnFees"));
    mniCopy = Item(pmnFees, QStringLiteral("mniCopy"), QStringLiteral("&Copy"));
    mniClear = Item(pmnFees, QStringLiteral("mniClear"), QStringLiteral("C&lear list"));

    pnlTop = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlTop"));
    pnlTop->SetAlign(alTop);
    pnlTop->resize(640, 30);
    pnlTop->SetCaption(QStringLiteral("Fee payment batch"));
    pnlTop->SetAlignment(taLeftJustify);
    // The title ends at x 630 (400 + 230), 10 pixels inside the 640-wide panel, and is anchored to
    // the panel's top and right edges.
    lblTitle = Label(pnlTop, QStringLiteral("lblTitle"), QStringLiteral("Batch 2024-001"),
                     QRect(400, 7, 230, 16), taRightJustify, tlCenter);
    lblTitle->SetAnchors(akTop | akRight);

    pnlStatus = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlStatus"));
    pnlStatus->SetAlign(alBottom);
    pnlStatus->resize(640, 22);
    pnlStatus->SetBevelOuter(bvLowered);
    pnlStatus->SetCaption(QStringLiteral("Ready"));
    pnlStatus->SetAlignment(taLeftJustify);

    pnlMain = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlMain"));
    pnlMain->SetAlign(alClient);
    pnlMain->SetBevelOuter(bvNone);

    // The detail panel is 150 high at the top of the main panel; Panel5 takes its left 300 pixels
    // and the notes scroll box is aligned alClient beside it.
    pnlDetailFees = CreateNamed<Te3_Panel>(pnlMain, QStringLiteral("pnlDetailFees"));
    pnlDetailFees->SetAlign(alTop);
    pnlDetailFees->resize(640, 150);

    Panel5 = CreateNamed<Te3_Panel>(pnlDetailFees, QStringLiteral("Panel5"));
    Panel5->SetAlign(alLeft);
    Panel5->resize(300, 150);
    Panel5->SetBevelOuter(bvLowered);
    Panel5->SetMnShow(true);
    Panel5->SetMnWidth(10);
    Panel5->SetMnHeight(5);
    // The first four labels stack 28 pixels apart (tops 8, 36, 64, 92) and pair different
    // alignments with different layouts so they can be compared.
    lblAppNumber = Label(Panel5, QStringLiteral("lblAppNumber"), QStringLiteral("Application number:"),
                         QRect(8, 8, 280, 24), taLeftJustify, tlCenter);
    lblDueDate = Label(Panel5, QStringLiteral("lblDueDate"), QStringLiteral("Due date"),
                       QRect(8, 36, 280, 24), taRightJustify, tlTop);
    lblOwner = Label(Panel5, QStringLiteral("lblOwner"), QStringLiteral("Owner"),
                     QRect(8, 64, 280, 24), taCenter, tlBottom);
    lblUnnamed = Label(Panel5, QString(), QStringLiteral("Reference"), QRect(8, 92, 280, 20),
                       taLeftJustify, tlCenter);
    // The caption is far wider than the 200-pixel label, so it cannot be shown at full length.
    lblScaled = Label(Panel5, QStringLiteral("lblScaled"),
                      QStringLiteral("A caption much too long for its label is shortened"),
                      QRect(8, 118, 200, 20), taLeftJustify, tlCenter);
    lblScaled->SetScale(true);
    lblScaled->SetDeleteAlign(taRightJustify);

    scbNotes = CreateNamed<Te3_ScrollBox>(pnlDetailFees, QStringLiteral("scbNotes"));
    scbNotes->SetAlign(alClient);
    lblNote = Label(scbNotes, QStringLiteral("lblNote"), QStringLiteral("Notes on this batch"),
                    QRect(8, 8, 200, 20), taLeftJustify, tlTop);
    imgLogo = CreateNamed<Te3_Image>(scbNotes, QStringLiteral("imgLogo"));
    imgLogo->SetBounds(8, 36, 120, 80);
    imgLogo->SetPicture(Logo());
    imgLogo->SetCenter(true);
    imgLogo->SetHint(QStringLiteral("Office logo"));

    // The list is aligned left at 300 wide beside the memo; its popup menu is pmnFees, whose Clear
    // item FormCreate connects to this list.
    lbxFees = CreateNamed<Te3_ListBox>(pnlMain, QStringLiteral("lbxFees"));
    lbxFees->SetAlign(alLeft);
    lbxFees->resize(300, 100);
    lbxFees->SetItems({QStringLiteral("001 Filing fee"), QStringLiteral("002 Search fee"),
                       QStringLiteral("033 Renewal fee, 3rd year")});
    lbxFees->SetHint(QStringLiteral("Fees|The fees of the selected payment"));
    lbxFees->SetPopupMenu(pmnFees);

    memRemarks = CreateNamed<Te3_Memo>(pnlMain, QStringLiteral("memRemarks"));
    memRemarks->SetAlign(alClient);
    memRemarks->SetScrollBars(msVertical);
    memRemarks->SetMnShow(true);
    memRemarks->SetMnWidth(5);
    memRemarks->SetMnHeight(5);
    memRemarks->SetLinesString(QStringLiteral("First remark\r\nSecond remark"));

    endLoad();
}

// The connections rely on TMenuItem being a QAction and Te3_ListBox a QListWidget: Exit closes the
// window and Clear empties the fee list.
void TFormControlsDemo::FormCreate()
{
    connect(mniExit, &QAction::triggered, this, &QWidget::close);
    connect(mniClear, &QAction::triggered, lbxFees, &QListWidget::clear);
}
