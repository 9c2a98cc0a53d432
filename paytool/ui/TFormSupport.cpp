/*
 * Builds the support dialog in code: a header picture from the program folder, a cream frame
 * around a white panel of caption labels holding the contact texts, and a Close button returning
 * mrOk. Two of the labels are made links by CreateLink: underlined, coloured, with a pointing-hand
 * cursor, and sharing the one popup menu whose "Copy" item copies the caption of whichever label
 * opened it. Clicking the e-mail link opens a "mailto:" address through ShellOpen, the web link
 * the address WebLink makes of its caption.
 */
#include "TFormSupport.h"

#include "ContactTexts.h"
#include "DefaultSettings.h"
#include "Paths.h"
#include "PlacedControls.h"
#include "ShellOpen.h"
#include "TClipboard.h"
#include "TMenu.h"
#include "TMenuItem.h"
#include "Te3_Image.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

#include <QFont>
#include <QPixmap>

namespace {

// The form's client width, also the header picture's width and the base for the frame's and the
// Close button's positions.
constexpr int kClientWidth = 400;
// Height of the header picture; the frame starts 8 pixels below it.
constexpr int kHeaderHeight = 72;

} // namespace

TFormSupport::TFormSupport(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormSupport"));
    SetCaption(QStringLiteral("Customer Support"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientSize(kClientWidth, 291);

    pmLabel = new TPopupMenu(this);
    pmLabel->setObjectName(QStringLiteral("pmLabel"));
    pmiCopy = CreateNamed<TMenuItem>(pmLabel, QStringLiteral("pmiCopy"));
    pmiCopy->SetCaption(QStringLiteral("Copy"));
    connect(pmiCopy, &QAction::triggered, this, [this] { pmiCopyClick(); });

    imgHeader = CreateNamed<Te3_Image>(this, QStringLiteral("imgHeader"));
    imgHeader->SetBounds(0, 0, kClientWidth, kHeaderHeight);
    imgHeader->SetPicture(
        QPixmap(Paths::join(TDefaultSettings::ProgramFolder(), QStringLiteral("img/support-header.png"))));

    // The frame starts at 72 + 8 = 80 and is 170 high, so it ends at 250, above the Close button
    // at 258 (which ends at 283 of the 291-high client area).
    pnlFrame = CreatePlainPanel(this, QStringLiteral("pnlFrame"), ContactTexts::Cream(), 6);
    pnlFrame->SetBounds(8, kHeaderHeight + 8, kClientWidth - 16, 170);
    pnlWhite = CreatePlainPanel(pnlFrame, QStringLiteral("pnlWhite"), clWindow(), 0);
    pnlWhite->SetAlign(alClient);
    BuildContactBlock();

    btnClose = CreateTabButton(this, QStringLiteral("btnClose"), QStringLiteral("Close"),
                               QRect(kClientWidth - 83, 258, 75, 25));
    btnClose->SetModalResult(mrOk);
    endLoad();
}

void TFormSupport::BuildContactBlock()
{
    using namespace ContactTexts;
    // Every contact label goes on pnlWhite; the lambda only turns the literal name into a QString.
    const auto line = [this](const char *name, const QString &caption, const QRect &bounds) {
        return CreateCaptionLabel(pnlWhite, QString::fromLatin1(name), caption, bounds);
    };
    lblOrganisation = line("lblOrganisation", Organisation, QRect(8, 10, 356, 13));
    MakeBold(lblOrganisation);
    lblDesk = line("lblDesk", Desk, QRect(8, 26, 356, 13));
    lblAddress1 = line("lblAddress1", Street, QRect(8, 46, 356, 13));
    lblAddress2 = line("lblAddress2", City, QRect(8, 60, 356, 13));
    lblAddress3 = line("lblAddress3", Country, QRect(8, 74, 356, 13));
    lblTel = line("lblTel", QStringLiteral("Tel.:"), QRect(8, 96, 60, 13));
    lblTelText = line("lblTelText", Telephone, QRect(72, 96, 292, 13));
    lblEMail = line("lblEMail", QStringLiteral("e-mail:"), QRect(8, 112, 60, 13));
    lblEMailText = CreateLink(QStringLiteral("lblEMailText"), EMail, QRect(72, 112, 150, 13));
    lblEMailText->OnClick = [this] { lblEMailTextClick(); };

    // Below the visible part of the panel: kept from the older contact page.
    lblOldContact = line("lblOldContact", Heading, QRect(8, 176, 356, 13));
    lblOpen = line("lblOpen", QStringLiteral("Open:"), QRect(8, 194, 60, 13));
    lblOpenText = line("lblOpenText", OpeningHours, QRect(72, 194, 292, 13));
    lblFax = line("lblFax", QStringLiteral("Fax:"), QRect(8, 208, 60, 13));
    lblFaxText = line("lblFaxText", Fax, QRect(72, 208, 292, 13));
    lblINet = line("lblINet", QStringLiteral("Internet:"), QRect(8, 222, 60, 13));
    lblINetAddr = CreateLink(QStringLiteral("lblINetAddr"), Web, QRect(72, 222, 150, 13));
    lblINetAddr->OnClick = [this] { lblINetAddrClick(); };
}

Te3_Label *TFormSupport::CreateLink(const QString &name, const QString &caption, const QRect &bounds)
{
    // A link is an ordinary caption label on pnlWhite, changed afterwards to look and act like a
    // link.
    Te3_Label *link = CreateCaptionLabel(pnlWhite, name, caption, bounds);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->SetFontColor(ContactTexts::LinkColor());
    link->setCursor(Qt::PointingHandCursor);
    // Both links share pmLabel, so one "Copy" item serves either; pmiCopyClick finds out which
    // label was right-clicked.
    link->SetPopupMenu(pmLabel);
    return link;
}

QString TFormSupport::WebLink(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.contains(QLatin1String("://")))
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

void TFormSupport::lblEMailTextClick()
{
    // Trimmed so that stray spaces around the caption do not end up in the mailto address.
    ShellOpen::open(QStringLiteral("mailto:") + lblEMailText->GetCaption().trimmed());
}

void TFormSupport::lblINetAddrClick()
{
    ShellOpen::open(WebLink(lblINetAddr->GetCaption()));
}

void TFormSupport::pmiCopyClick()
{
    // PopupComponent is the control the menu was opened on; qobject_cast gives null for anything
    // that is not a Te3_Label, and then nothing is copied.
    if (auto *label = qobject_cast<Te3_Label *>(pmLabel->PopupComponent()))
        TClipboard::SetAsText(label->GetCaption());
}
