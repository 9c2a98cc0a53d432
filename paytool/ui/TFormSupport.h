#pragma once

#include "TMLForm.h"

class TMenuItem;
class TPopupMenu;
class Te3_Image;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// "Customer Support": how to reach the maker's support desk. The e-mail
// address opens the user's e-mail program with a new message, the web address
// the browser; "Copy" on either link puts its text on the clipboard.
class TFormSupport final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormSupport(QWidget *owner = nullptr);

    // The web address as a link: "https://" in front when it names no scheme
    // (a bare "www." address would be opened as a file).
    static QString WebLink(const QString &address);

private:
    // The components on the form.
    Te3_Image *imgHeader;
    Te3_Panel *pnlFrame;
    Te3_Panel *pnlWhite;
    Te3_Label *lblOrganisation;
    Te3_Label *lblDesk;
    Te3_Label *lblAddress1;
    Te3_Label *lblAddress2;
    Te3_Label *lblAddress3;
    Te3_Label *lblTel;
    Te3_Label *lblTelText;
    Te3_Label *lblEMail;
    Te3_Label *lblEMailText;
    Te3_Label *lblOldContact;
    Te3_Label *lblOpen;
    Te3_Label *lblOpenText;
    Te3_Label *lblFax;
    Te3_Label *lblFaxText;
    Te3_Label *lblINet;
    Te3_Label *lblINetAddr;
    TPopupMenu *pmLabel;
    TMenuItem *pmiCopy;
    Te3_SpeedButton *btnClose;

    void lblEMailTextClick();
    void lblINetAddrClick();
    void pmiCopyClick();

    void BuildContactBlock();
    Te3_Label *CreateLink(const QString &name, const QString &caption, const QRect &bounds);
};
