#include "RealX.h"
#include "TForm.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_RegNoEdit.h"
#include "Te3_SpeedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Alt with a character is a command, never text: in every kind of
// single-line edit a letter that no accelerator of the window answers types
// nothing, and one that does presses its control, typing nothing either;
// with Ctrl held too it presses no control.
TEST(AltKeysRealX, AnAltLetterTypesNothingIntoASingleLineEdit)
{
    REQUIRE_REAL_X();
    TForm form;
    form.SetCaption(QStringLiteral("Batch"));
    form.SetClientSize(320, 220);
    auto *save = new Te3_SpeedButton(&form);
    save->SetCaption(QStringLiteral("&Save"));
    save->setGeometry(220, 10, 90, 25);
    int saves = 0;
    save->OnClick = [&saves] { ++saves; };
    auto *plain = new Te3_Edit(&form);
    plain->setGeometry(10, 10, 200, 22);
    auto *masked = new Te3_Edit(&form);
    masked->setGeometry(10, 40, 200, 22);
    masked->SetEditMask(QStringLiteral("JQ99999999.9"));
    auto *date = new Te3_DateEdit(&form);
    date->setGeometry(10, 70, 200, 22);
    auto *number = new Te3_RegNoEdit(&form);
    number->setGeometry(10, 100, 200, 22);
    auto *combo = new Te3_ComboBox(&form);
    combo->SetStyle(csDropDown);
    combo->setGeometry(10, 130, 200, 22);
    form.endLoad();
    ASSERT_TRUE(RealX::ShowActive(&form));

    struct Case
    {
        const char *kind;
        QWidget *focus;
        QString typed;
    };
    const Case cases[] = {
        {"plain edit", plain, QStringLiteral("REF")},
        {"masked edit", masked, QStringLiteral("12")},
        {"date edit", date, QStringLiteral("0102")},
        {"application-number edit", number, QStringLiteral("12")},
        {"editable combo box", combo, QStringLiteral("REF")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        c.focus->setFocus(Qt::OtherFocusReason);
        QWidget *focus = QApplication::focusWidget();
        auto *edit = qobject_cast<QLineEdit *>(focus);
        if (auto *box = qobject_cast<QComboBox *>(focus))
            edit = box->lineEdit();
        ASSERT_NE(edit, nullptr);
        RealX::Type(c.typed);
        const QString shown = edit->text();
        ASSERT_NE(shown, QString());
        saves = 0;
        // Ctrl+Alt with a caption's letter is another command: not the caption's.
        RealX::Keys(QStringLiteral("alt+x alt+q alt+shift+q ctrl+alt+s"));
        EXPECT_EQ(edit->text(), shown);
        EXPECT_EQ(saves, 0) << "Ctrl+Alt+S pressed the button captioned \"&Save\"";
        RealX::Keys(QStringLiteral("alt+s"));
        EXPECT_TRUE(RealX::WaitFor([&saves] { return saves >= 1; }));
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(edit->text(), shown);
    }
}

} // namespace
