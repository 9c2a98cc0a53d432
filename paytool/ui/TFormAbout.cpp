/*
 * Builds the About box in code at fixed pixel bounds. Prepare then fills in the caller's caption,
 * title and product, the running program's version and the legal notice. The contact labels are
 * kept in m_contact, so HideContactBlock can measure their designed span, hide them, lift the
 * notice and shrink the form by that span. ShowAboutBox ties creation, Prepare and the modal run
 * together.
 */
#include "TFormAbout.h"

#include "ContactTexts.h"
#include "DefaultSettings.h"
#include "Paths.h"
#include "PlacedControls.h"
#include "Te3_Image.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"
#include "VersionInfo.h"

#include <QPixmap>

#include <algorithm>
#include <climits>

namespace {

// The client width and the header picture's height. The frame, the header image and the close
// button are placed from them.
constexpr int kClientWidth = 400;
constexpr int kHeaderHeight = 89;

// A caption label with the given alignment. The name is a narrow literal, read as Latin-1.
Te3_Label *CreateLine(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                      TAlignment alignment = taLeftJustify)
{
    Te3_Label *label = CreateCaptionLabel(parent, QString::fromLatin1(name), caption, bounds);
    label->SetAlignment(alignment);
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("FormAbout"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientSize(kClientWidth, 423);

    imgHeader = CreateNamed<Te3_Image>(this, QStringLiteral("imgHeader"));
    imgHeader->SetBounds(0, 0, kClientWidth, kHeaderHeight);
    imgHeader->SetPicture(
        QPixmap(Paths::join(TDefaultSettings::ProgramFolder(), QStringLiteral("img/about-header.png"))));

    pnlFrame = CreatePlainPanel(this, QStringLiteral("pnlFrame"), ContactTexts::Cream(), 6);
    // Eight pixels in from each side and eight below the header. Anchored on all four sides, it
    // follows the form when its size changes.
    pnlFrame->SetBounds(8, kHeaderHeight + 8, kClientWidth - 16, 286);
    pnlFrame->SetAnchors(akLeft | akTop | akRight | akBottom);
    pnlWhite = CreatePlainPanel(pnlFrame, QStringLiteral("pnlWhite"), clWindow(), 0);
    pnlWhite->SetAlign(alClient);

    lblApplication = CreateLine(pnlWhite, "lblApplication", QString(), QRect(8, 12, 356, 16), taCenter);
    MakeBold(lblApplication);
    lblVersion = CreateLine(pnlWhite, "lblVersion", QString(), QRect(8, 32, 356, 13), taCenter);
    BuildContactBlock();
    lblCopyright = CreateLine(pnlWhite, "lblCopyright", QString(), QRect(8, 242, 356, 26), taCenter);
    lblCopyright->SetWordWrap(true);

    // Right-aligned 8 pixels from the edge (400 - 83 + 75 = 392). Its mrOk ends the modal run.
    btnClose = CreateTabButton(this, QStringLiteral("btnClose"), QStringLiteral("Close"),
                               QRect(kClientWidth - 83, 390, 75, 25));
    btnClose->SetAnchors(akRight | akBottom);
    btnClose->SetModalResult(mrOk);
    endLoad();
}

void TFormAbout::BuildContactBlock()
{
    // Each label is appended as it is made, so m_contact holds just the block's labels in creation
    // order.
    const auto line = [this](const char *name, const QString &caption, const QRect &bounds) {
        m_contact.append(CreateLine(pnlWhite, name, caption, bounds));
    };
    using namespace ContactTexts;
    line("lblContact", Heading, QRect(8, 58, 356, 13));
    line("lblOrganisation", Organisation, QRect(8, 76, 356, 13));
    line("lblDesk", Desk, QRect(8, 90, 356, 13));
    line("lblAddress1", Street, QRect(8, 108, 356, 13));
    line("lblAddress2", Building, QRect(8, 122, 356, 13));
    line("lblAddress3", City, QRect(8, 136, 356, 13));
    line("lblAddress4", Country, QRect(8, 150, 356, 13));
    line("lblTel", QStringLiteral("Tel.:"), QRect(8, 168, 60, 13));
    line("lblTelText", Telephone, QRect(72, 168, 292, 13));
    line("lblFax", QStringLiteral("Fax:"), QRect(8, 182, 60, 13));
    line("lblFaxText", Fax, QRect(72, 182, 292, 13));
    line("lblEMail", QStringLiteral("e-mail:"), QRect(8, 196, 60, 13));
    line("lblEMailText", EMail, QRect(72, 196, 292, 13));
    line("lblINet", QStringLiteral("Internet:"), QRect(8, 210, 60, 13));
    line("lblINetAddr", Web, QRect(72, 210, 292, 13));
}

QString TFormAbout::VersionLine(const QString &productVersion, const QString &buildInfo)
{
    // With product "2.1" and build "57" this gives "Version 2.1 (Build 57t)". With an empty build
    // it is just "Version 2.1".
    QString line = QStringLiteral("Version ") + productVersion;
    if (!buildInfo.isEmpty())
        line += QStringLiteral(" (Build ") + buildInfo + QStringLiteral("t)");
    return line;
}

void TFormAbout::Prepare(const QString &caption, const QString &title, const QString &product)
{
    QString productVersion;
    QString buildInfo;
    QString legalText;
    GetAppVersionInfo(productVersion, buildInfo, legalText);
    lblVersion->SetCaption(VersionLine(productVersion, buildInfo));
    lblCopyright->SetCaption(ContactTexts::LegalNotice());
    SetCaption(caption + u' ' + title);
    lblApplication->SetCaption(product);
    // Runs after every label has its text. The lines above do not depend on the block's position.
    HideContactBlock();
}

void TFormAbout::HideContactBlock()
{
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (Te3_Label *label : std::as_const(m_contact)) {
        // The designed bounds: the block's span does not depend on the font.
        const QRect bounds = label->geometry();
        top = std::min(top, bounds.top());
        bottom = std::max(bottom, bounds.top() + bounds.height());
        label->SetVisible(false);
    }
    // Without labels, top and bottom keep their extreme start values, so nothing is moved.
    if (m_contact.isEmpty())
        return;
    // The labels run from top 58 down to 210 + 13 = 223, so the span is 165. The notice moves from
    // y 242 to 77 and the client height from 423 to 258.
    const int span = bottom - top;
    const QRect notice = lblCopyright->geometry();
    lblCopyright->SetBounds(notice.x(), notice.y() - span, notice.width(), notice.height());
    SetClientSize(ClientWidth(), ClientHeight() - span);
}

void ShowAboutBox(const QString &caption, const QString &title, const QString &product)
{
    // The box lives on the stack, so it is destroyed as soon as the modal run returns.
    TFormAbout box;
    box.Prepare(caption, title, product);
    box.ShowModal();
}
