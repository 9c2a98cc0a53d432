#include "PatternTestForm.h"

#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_SpeedButton.h"

#include <QTest>

TFormPattern::TFormPattern(QWidget *owner) : TMLForm(owner)
{
    setObjectName(QStringLiteral("FormPattern"));
    SetCaption(QStringLiteral("Pattern"));
    SetClientSize(420, 220);

    pnlFields = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlFields"));
    pnlFields->SetBounds(0, 0, 420, 150);
    pnlFields->SetBevelOuter(bvNone);

    lblName = CreateNamed<Te3_Label>(pnlFields, QStringLiteral("lblName"));
    lblName->SetBounds(8, 10, 130, 16);
    lblName->SetCaption(QStringLiteral("&Name"));
    edtName = CreateNamed<Te3_Edit>(pnlFields, QStringLiteral("edtName"));
    edtName->SetBounds(150, 8, 200, 21);
    lblName->SetFocusControl(edtName);

    lblAppNumber = CreateNamed<Te3_Label>(pnlFields, QStringLiteral("lblAppNumber"));
    lblAppNumber->SetBounds(8, 40, 130, 16);
    lblAppNumber->SetCaption(QStringLiteral("&Application number"));
    edtAppNumber = CreateNamed<Te3_Edit>(pnlFields, QStringLiteral("edtAppNumber"));
    edtAppNumber->SetBounds(150, 38, 200, 21);
    edtAppNumber->SetEditMask(QStringLiteral("JQ99999999.9"));
    lblAppNumber->SetFocusControl(edtAppNumber);

    lblDate = CreateNamed<Te3_Label>(pnlFields, QStringLiteral("lblDate"));
    lblDate->SetBounds(8, 70, 130, 16);
    lblDate->SetCaption(QStringLiteral("&Date"));
    edtDate = CreateNamed<Te3_Edit>(pnlFields, QStringLiteral("edtDate"));
    edtDate->SetBounds(150, 68, 200, 21);
    edtDate->SetEditMask(QStringLiteral("99.99.9999;1;_"));
    lblDate->SetFocusControl(edtDate);

    edtCount = CreateNamed<Te3_Edit>(pnlFields, QStringLiteral("edtCount"));
    edtCount->SetBounds(150, 98, 80, 21);
    edtCount->SetEditType(TEditTypes::etInteger);

    btnOk = CreateNamed<Te3_SpeedButton>(this, QStringLiteral("btnOk"));
    btnOk->SetBounds(220, 180, 90, 25);
    btnOk->SetCaption(QStringLiteral("&OK"));
    btnOk->SetSpacing(1);
    btnOk->SetModalResult(mrOk);
    btnCancel = CreateNamed<Te3_SpeedButton>(this, QStringLiteral("btnCancel"));
    btnCancel->SetBounds(320, 180, 90, 25);
    btnCancel->SetCaption(QStringLiteral("&Cancel"));
    btnCancel->SetSpacing(1);
    btnCancel->SetModalResult(mrCancel);
    endLoad();
}

bool ShowActive(QWidget *form)
{
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form, 5000);
}
