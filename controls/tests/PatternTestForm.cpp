/*
 * Builds a fixed test dialog in its constructor: a borderless field panel with three labelled
 * edits and an unlabelled integer edit, a second panel with three radio buttons, and OK and Cancel
 * buttons that carry modal results. AddField makes each label and edit pair and hands the label
 * back through its reference argument, so one call fills both members. ShowActive shows any widget
 * and blocks until it is the active window.
 */
#include "PatternTestForm.h"

#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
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

    // Rows sit 30 pixels apart (tops 8, 38, 68), and the count edit at 98 keeps that spacing in
    // the edit column.
    edtName = AddField(QStringLiteral("Name"), QStringLiteral("&Name"), 8, lblName);
    edtAppNumber = AddField(QStringLiteral("AppNumber"), QStringLiteral("&Application number"), 38, lblAppNumber);
    edtAppNumber->SetEditMask(QStringLiteral("JQ99999999.9"));
    edtDate = AddField(QStringLiteral("Date"), QStringLiteral("&Date"), 68, lblDate);
    edtDate->SetEditMask(QStringLiteral("99.99.9999;1;_"));

    edtCount = CreateNamed<Te3_Edit>(pnlFields, QStringLiteral("edtCount"));
    edtCount->SetBounds(150, 98, 80, 21);
    edtCount->SetEditType(TEditTypes::etInteger);

    pnlChoice = CreateNamed<Te3_Panel>(this, QStringLiteral("pnlChoice"));
    pnlChoice->SetBounds(8, 150, 300, 25);
    pnlChoice->SetBevelOuter(bvNone);
    int left = 0;
    // Each button is created unnamed at lefts 0, 95 and 190, so the 90-pixel buttons leave 5-pixel
    // gaps; names and captions are set once all three exist.
    for (Te3_RadioButton **radio : {&rbDaily, &rbWeekly, &rbMonthly}) {
        *radio = CreateNamed<Te3_RadioButton>(pnlChoice, QString());
        (*radio)->SetBounds(left, 4, 90, 17);
        left += 95;
    }
    rbDaily->setObjectName(QStringLiteral("rbDaily"));
    rbDaily->SetCaption(QStringLiteral("Daily"));
    rbWeekly->setObjectName(QStringLiteral("rbWeekly"));
    rbWeekly->SetCaption(QStringLiteral("Weekly"));
    rbWeekly->SetChecked(true);
    rbMonthly->setObjectName(QStringLiteral("rbMonthly"));
    rbMonthly->SetCaption(QStringLiteral("Option &C"));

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
    // Called last, once every control has its bounds and values.
    endLoad();
}

Te3_Edit *TFormPattern::AddField(const QString &name, const QString &caption, int top, Te3_Label *&label)
{
    // Names join the prefix and row name, so "Name" gives lblName and edtName; the label sits 2
    // pixels below the edit's top.
    label = CreateNamed<Te3_Label>(pnlFields, QStringLiteral("lbl") + name);
    label->SetBounds(8, top + 2, 130, 16);
    label->SetCaption(caption);
    auto *edit = CreateNamed<Te3_Edit>(pnlFields, QStringLiteral("edt") + name);
    edit->SetBounds(150, top, 200, 21);
    label->SetFocusControl(edit);
    return edit;
}

bool ShowActive(QWidget *form)
{
    form->show();
    form->activateWindow();
    // Waits at most 5000 ms and returns false if the window is not active by then.
    return QTest::qWaitForWindowActive(form, 5000);
}
