/*
 * Drives the template editor window through its probe. The tests check what it shows on opening,
 * how fees and states are typed, checked, stored, sorted and deleted, how saving picks a file name
 * and asks before replacing a file, and how closing asks about unsaved changes. Each fixture test
 * writes a template XML into its own folder with fee, country and templateText, then opens the
 * editor on it. ScriptedNotifier takes the place of the message boxes and ScriptedFileChooser that
 * of the file dialog; both answer from queues the test fills beforehand. Further suites vary the
 * number locale and the display language, and one runs the real modal loop under an X server.
 */
#include "TFormTemplateEdit.h"

#include "DictionaryCompleteness.h"
#include "FormTemplateEditProbe.h"
#include "Te3_Label.h"
#include "ProgramGlobals.h"
#include "MessageTexts.h"
#include "MLTranslate.h"
#include "ModalScript.h"
#include "IniFile.h"
#include "FeeData.h"
#include "GridTitles.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "NumberLocales.h"
#include "ScriptedFileChooser.h"
#include "Te3_CheckBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_PageControl.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"
#include "Template.h"
#include "TestEnvironment.h"
#include "TemplateFolderFixture.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TestFiles::readFile;
using TestFiles::writeFile;

// The exact question texts the notifier records for a delete and for closing with changes; the
// tests compare whole strings against these.
const QString DeleteQuestion = QStringLiteral("Are you sure you want to delete the selected item?");
const QString SaveQuestion = QStringLiteral("Save changes to current template?");

// Answers the questions in turn from a script (-1, a closed box, when it
// runs out) and records every message.
class ScriptedNotifier final : public TMessageNotifier
{
public:
    // Registers itself on construction and unregisters on destruction, so every message box goes
    // to this object for the fixture's lifetime.
    ScriptedNotifier() { SetMessageNotifier(this); }
    ~ScriptedNotifier() override { SetMessageNotifier(nullptr); }

    int Show(TMsgDlgType, const QString &, const QString &text, const QStringList &buttons) override
    {
        texts.append(text);
        // A plain message has one button and takes no answer from the script.
        if (buttons.size() <= 1)
            return 0;
        // The tests treat 0 as Yes; for example, answers {1, -1} turn down the first delete
        // question and close the box of the second.
        return answers.isEmpty() ? -1 : answers.takeFirst();
    }

    QList<int> answers;
    QStringList texts;
};

// One fee element with read-only off and default quantity 1. Its three texts come from the id, so
// fee("5", "005", "100") carries "Fee 005" and "Gebühr 005", which the tests look for later.
QByteArray fee(const char *code, const char *id, const char *amount)
{
    return QByteArray("<fee read-only=\"no\" default-quantity=\"1\"><type-of-fee>") + code
           + "</type-of-fee><actual-type-of-fee>" + id + "</actual-type-of-fee><fee-sub-amount>" + amount
           + "</fee-sub-amount><text>Fee " + id + "</text><text_de>Gebühr " + id + "</text_de><text_fr>Taxe " + id
           + "</text_fr></fee>\n";
}

QByteArray country(const char *code, const char *name)
{
    // One country element; the same name fills all three language texts.
    return QByteArray("<country><country-code>") + code + "</country-code><text>" + name + "</text><text_de>" + name
           + "</text_de><text_fr>" + name + "</text_fr></country>";
}

QByteArray templateText(const QByteArray &fees, const char *date = "20240101",
                        const QByteArray &countries = country("DE", "Germany") + country("FR", "France"))
{
    // Wraps the fees and a states block with the fixed fee code 005 into a whole document named
    // "Test fees". The defaults give the date 20240101 and the countries DE and FR; an empty
    // countries argument leaves the states block without countries.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE fees SYSTEM \"batch-payment-template-v2-00.dtd\">\n"
           "<fees><document-id><name>Test fees</name><date>"
           + QByteArray(date) + "</date></document-id>\n" + fees + "<states><type-of-fee>005</type-of-fee>"
           + countries + "</states></fees>\n";
}

// Fee IDs in template order, so one comparison checks both the content and the sort.
QStringList feeIds(const TTemplate &fees)
{
    QStringList ids;
    for (int i = 0; i < fees.FeeCount(); ++i)
        ids.append(fees.Fee(i)->FeeId());
    return ids;
}

// State codes in template order, used the same way as feeIds.
QStringList stateCodes(const TTemplate &states)
{
    QStringList codes;
    for (int i = 0; i < states.StateCount(); ++i)
        codes.append(states.State(i)->Code());
    return codes;
}

// The editor over a template folder of its own, with the clock on
// 1 February 2026.
class FormTemplateEditTest : public TemplateFolderTest
{
protected:
    void TearDown() override
    {
        // Destroys the editor before the base fixture's own tear-down runs.
        form.reset();
        TemplateFolderTest::TearDown();
    }

    // Writes the content to name inside the test's folder and returns the full path, which the
    // tests compare with window titles and chooser answers.
    QString templateFile(const QString &name, const QByteArray &content)
    {
        const QString file = folder + QLatin1Char('/') + name;
        writeFile(file, content);
        return file;
    }

    // Opens the editor on `file` and shows it, active.
    void open(const QString &file)
    {
        form = std::make_unique<TFormTemplateEdit>(nullptr, file);
        form->show();
        form->activateWindow();
        // An ASSERT inside this helper only returns from open; the calling test goes on after a
        // failed wait. The wait makes focus checks such as FeeCode()->hasFocus() meaningful.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Types into an edit as the user does: focus, select all, keys.
    static void type(Te3_Edit *edit, const QString &text)
    {
        edit->setFocus(Qt::TabFocusReason);
        edit->selectAll();
        // An empty text is sent as Delete over the selection, because keyClicks with an empty
        // string sends no key and would leave the old text.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    // Leaves the focused field for another one.
    static void leaveFor(Te3_Edit *next) { next->setFocus(Qt::TabFocusReason); }

    // A new fee typed into the fields, not yet stored.
    void typeNewFee(const QString &code, const QString &amount, const QString &text = QStringLiteral("New fee"))
    {
        probe().NewFeeButton()->Click();
        type(probe().FeeCode(), code);
        // Leaving the fee code is the step that fills a free fee ID. The fee stays pending until
        // New, Save or a row move stores it.
        leaveFor(probe().Description());
        type(probe().Description(), text);
        type(probe().Amount(), amount);
    }

    // Grid rows sit one above data rows. After selectFeeRow(1), Row() reads 2.
    void selectFeeRow(int dataRow) { probe().Fees()->SetRow(dataRow + 1); }
    void selectStateRow(int dataRow) { probe().States()->SetRow(dataRow + 1); }
    bool isOpen() const { return form->isVisible(); }

    // Declared before form, so both outlive the editor when the members are destroyed.
    ScriptedNotifier notifier;
    ScriptedFileChooser chooser;
    // Builds a fresh probe on each call and dereferences form, so it may only be used after open.
    TFormTemplateEditProbe probe() const { return TFormTemplateEditProbe(*form); }

    std::unique_ptr<TFormTemplateEdit> form;
};

} // namespace

TEST_F(FormTemplateEditTest, OpensWithTheHeaderFieldsAndTheFirstFeeShown)
{
    // The fees page comes up on the first fee with focus in its code; the states fields already
    // show the first country.
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100") + fee("33", "033", "19.99"))));
    EXPECT_EQ(form->windowTitle(), folder + "/20240101_t.xml - Template");
    EXPECT_EQ(probe().TemplateDescription()->Text(), "Test fees");
    EXPECT_EQ(probe().Date()->Date(), QDate(2024, 1, 1));
    EXPECT_EQ(probe().StatesFeeCode()->Text(), "005");
    EXPECT_EQ(probe().Pages()->ActivePage(), probe().FeesPage());
    EXPECT_EQ(probe().FeeCode()->Text(), "005");
    EXPECT_EQ(probe().FeeId()->Text(), "005");
    EXPECT_EQ(probe().Amount()->Text(), "100");
    EXPECT_EQ(probe().CountryCode()->Text(), "DE");
    EXPECT_TRUE(probe().FeeCode()->hasFocus());
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(probe().CancelFeeButton()->Enabled());
    EXPECT_TRUE(probe().DeleteFeeButton()->Enabled());
    EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join('\n').toStdString();

    // Showing another fee fills the fields; that is no change.
    selectFeeRow(1);
    // Selecting data row 1 fills the fields from fee 033 without marking the template modified or
    // the page as editing.
    EXPECT_EQ(probe().FeeId()->Text(), "033");
    EXPECT_EQ(probe().Amount()->Text(), "19.99");
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(form->Editing(probe().FeesPage()));
}

TEST_F(FormTemplateEditTest, TabGoesFromTheHeaderIntoThePageAndFromTheListToTheButtons)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    probe().StatesFeeCode()->setFocus(Qt::TabFocusReason);
    // Tab from the last header field must land inside the page control, or on the control itself;
    // from the fee grid it must go to Save.
    QTest::keyClick(probe().StatesFeeCode(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(probe().Pages()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == probe().Pages())
        << QApplication::focusWidget()->objectName().toStdString();
    probe().Fees()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(probe().Fees(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), probe().SaveButton());
}

TEST_F(FormTemplateEditTest, PassingThroughTheHeaderFieldsChangesNothing)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    // Focus passes through each header field and into the fee code without any typing; none of
    // this may count as a change.
    for (QWidget *field : std::initializer_list<QWidget *>{probe().TemplateDescription(), probe().Date(), probe().StatesFeeCode(),
                                                           probe().FeeCode()})
        field->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(probe().Date()->Date(), QDate(2024, 1, 1));
    EXPECT_EQ(probe().StatesFeeCode()->Text(), "005");
}

TEST_F(FormTemplateEditTest, PassingThroughTheAmountIsNoChangeButANewAmountIs)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    probe().Amount()->setFocus(Qt::TabFocusReason);
    leaveFor(probe().FeeCode());
    // Leaving the amount reformats 100 as 100.00 through the mask, yet the page is not editing;
    // only a typed value is.
    EXPECT_EQ(probe().Amount()->Text(), "100.00");
    EXPECT_FALSE(form->Editing(probe().FeesPage()));
    EXPECT_FALSE(form->Modified());

    type(probe().Amount(), "100.5");
    EXPECT_TRUE(form->Editing(probe().FeesPage()));
    EXPECT_TRUE(form->Modified());
}

TEST_F(FormTemplateEditTest, AltCClosesAnUnchangedEditorWithoutAQuestion)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    // Alt+C reaches the window's close button; with nothing changed, no question is asked.
    QTest::keyClick(probe().FeeCode(), Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join('\n').toStdString();
}

TEST_F(FormTemplateEditTest, TheFieldsHaveTheirKindsMasksAndLengths)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    EXPECT_EQ(probe().FeeCode()->EditType(), TEditTypes::etEnumeration);
    EXPECT_EQ(probe().FeeCode()->MaxLength(), 3);
    EXPECT_EQ(probe().FeeCode()->Alignment(), taCenter);
    EXPECT_EQ(probe().FeeId()->EnumerationChar(), "0123456789abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(probe().FeeId()->MaxLength(), 4);
    EXPECT_EQ(probe().Amount()->EditType(), TEditTypes::etFloat);
    EXPECT_EQ(probe().Amount()->EditMask(), "###,###,##0.00");
    EXPECT_EQ(probe().Amount()->IntegerPlaces(), 10);
    EXPECT_EQ(probe().Amount()->MaxLength(), 13);
    EXPECT_EQ(probe().Amount()->Alignment(), taRightJustify);
    EXPECT_EQ(probe().DefaultQuantity()->EditType(), TEditTypes::etInteger);
    EXPECT_EQ(probe().DefaultQuantity()->MaxLength(), 5);
    EXPECT_EQ(probe().StatesFeeCode()->EditMask(), "999;0; ");
    EXPECT_EQ(probe().CountryCode()->MaxLength(), 2);
    EXPECT_EQ(probe().DualCode()->CharCase(), ecUpperCase);
    EXPECT_EQ(probe().Date()->DefaultFormat(), "dd.mm.yyyy");

    // Typing a letter into the fee ID takes only digits and lower case.
    type(probe().FeeId(), "5A-b");
    // "5A-b" becomes "5b": the upper-case A is not in the enumeration set, and neither is the
    // dash.
    EXPECT_EQ(probe().FeeId()->Text(), "5b");
    EXPECT_GE(form->minimumWidth() + 8, 725);
    EXPECT_GE(form->minimumHeight() + 27, 310);
}

TEST_F(FormTemplateEditTest, AnInvalidTemplateDateIsReportedOnceAndTodayProposed)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"), "2024-13-01")));
    EXPECT_EQ(notifier.texts,
              QStringList{"The date of the template is not valid and will be changed to the current date."});
    // The invalid date is replaced by the fixture's clock date, 1 February 2026, and the
    // replacement itself is no change.
    EXPECT_EQ(probe().Date()->Date(), QDate(2026, 2, 1));
    EXPECT_FALSE(form->Modified());

    // An empty chooser answer cancels the save. The proposed name follows the replaced date, and
    // no second message appears.
    chooser.answers << QString();
    probe().SaveButton()->Click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].options.FileName, "20260201_t.xml");
    EXPECT_EQ(notifier.texts.size(), 1);
}

TEST_F(FormTemplateEditTest, ATemplateWithoutFeesOpensAddingANewFee)
{
    open(templateFile("20240101_t.xml", templateText(QByteArray())));
    // With no fees, the editor starts adding at once. Cancel is enabled and Delete is not, since
    // there is no stored fee to delete.
    EXPECT_TRUE(form->Adding());
    EXPECT_TRUE(form->Editing(probe().FeesPage()));
    EXPECT_TRUE(probe().FeeCode()->hasFocus());
    EXPECT_EQ(probe().DefaultQuantity()->Text(), "1");
    EXPECT_TRUE(probe().CancelFeeButton()->Enabled());
    EXPECT_FALSE(probe().DeleteFeeButton()->Enabled());
}

TEST_F(FormTemplateEditTest, LeavingTheFeeCodeFillsAFreeFeeId)
{
    open(templateFile("20240101_t.xml", templateText(fee("7", "007", "100"))));
    typeNewFee("5", "10");
    // Code 5 while no 005 exists gets the ID 005.
    EXPECT_EQ(probe().FeeId()->Text(), "005");

    // Calling the cancel handler directly drops the pending fee before the next one is typed.
    form->spbCancelClick();
    typeNewFee("7", "10");
    // Code 7 while 007 is taken gets 007e.
    EXPECT_EQ(probe().FeeId()->Text(), "007e");
    EXPECT_TRUE(form->Modified());
}

TEST_F(FormTemplateEditTest, TheSameCodeIsRefusedWithTheSameAmountAndTakenWithAnother)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    typeNewFee("5", "100");
    // Clicking New while a new fee is pending first tries to store it; here the check refuses it.
    probe().NewFeeButton()->Click();
    EXPECT_EQ(notifier.texts.last(), "Fee code already exists!");
    EXPECT_EQ(form->Template().FeeCount(), 1);
    EXPECT_EQ(probe().Description()->Text(), "New fee") << "the typed fields stay";
    EXPECT_TRUE(form->Adding());

    type(probe().Amount(), "150");
    probe().NewFeeButton()->Click();
    // The same code with another amount is accepted and gets the free ID 005e.
    EXPECT_EQ(form->Template().FeeCount(), 2);
    EXPECT_EQ(feeIds(form->Template()), QStringList({"005", "005e"}));
}

TEST_F(FormTemplateEditTest, AGroupedAmountIsStoredExactly)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    typeNewFee("12", "0");
    // The amount as the user may paste it, with the thousands separators.
    probe().Amount()->SetText(QStringLiteral("1,234,567.89"));
    probe().NewFeeButton()->Click();
    const TFeeData *added = form->Template().Fee(1);
    ASSERT_EQ(added->FeeId(), "012");
    // The expected raw value is the amount times 10000: 1,234,567.89 gives 12345678900, with the
    // grouping separators dropped.
    EXPECT_EQ(added->Amount(), Currency::FromRaw(12345678900));
}

namespace {

struct TemplateAmountRow {
    const char *locale;
    const char *field;  // 1234.5 in the amount field
    const char *cell;   // 1234.5 in the fee list
    const char *left;   // "1520.25" typed, after leaving the field
};

class TemplateEditorOfLocale : public FormTemplateEditTest, public ::testing::WithParamInterface<TemplateAmountRow>
{
};

} // namespace

// The amount field and the fee list follow the locale; the point key types
// its decimal separator, and the stored amount is the same everywhere.
TEST_P(TemplateEditorOfLocale, AmountsShowAndTakeTheLocaleSeparators)
{
    const TemplateAmountRow &row = GetParam();
    USE_NUMBER_LOCALE(scope, row.locale);
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "1234.5"))));
    EXPECT_EQ(probe().Amount()->Text(), QString::fromUtf8(row.field));
    int firstCol = -1;
    // Column 3 of the fee list is the amount column.
    EXPECT_EQ(probe().Fees()->DataList()->GetCellText(3, 0, firstCol).Text, QString::fromUtf8(row.cell));

    // The dot typed on the point key becomes the locale's separator, so de and fr show 1520,25
    // after leaving the field.
    type(probe().Amount(), QStringLiteral("1520.25"));
    leaveFor(probe().FeeCode());
    EXPECT_EQ(probe().Amount()->Text(), QString::fromUtf8(row.left));
    probe().NewFeeButton()->Click();
    // The stored raw value, 15202500, is the same for every locale row.
    EXPECT_EQ(form->Template().Fee(0)->Amount(), Currency::FromRaw(15202500));
}

// The fr grouping separator is a narrow no-break space, U+202F.
INSTANTIATE_TEST_SUITE_P(
    Locales, TemplateEditorOfLocale,
    ::testing::Values(TemplateAmountRow{NumberLocales::CUtf8, "1234.5", "1,234.50", "1520.25"},
                      TemplateAmountRow{NumberLocales::EnUs, "1234.5", "1,234.50", "1520.25"},
                      TemplateAmountRow{NumberLocales::DeDe, "1234,5", "1.234,50", "1520,25"},
                      TemplateAmountRow{NumberLocales::FrFr, "1234,5", "1\u202F234,50", "1520,25"}),
    NumberLocales::RowName<TemplateAmountRow>);

TEST_F(FormTemplateEditTest, TheDefaultQuantityIsAtLeastOne)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    const struct {
        const char *code;
        const char *typed;
        int stored;
    } cases[] = {{"12", "0", 1}, {"13", "", 1}, {"14", "12", 12}};
    // Each fee is stored by calling the save handler directly, so the next typeNewFee starts from
    // a stored fee. A typed 0 and an empty quantity both become 1; a typed 12 stays 12.
    for (const auto &c : cases) {
        typeNewFee(c.code, "1");
        type(probe().DefaultQuantity(), c.typed);
        form->spbSaveClick();
    }
    ASSERT_EQ(feeIds(form->Template()), QStringList({"005", "012", "013", "014"}));
    // Fee(i + 1) skips 005 from the file, which sorts first.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form->Template().Fee(i + 1)->DefaultQuantity(), cases[i].stored) << cases[i].typed;
}

TEST_F(FormTemplateEditTest, TypingOnAStatesPageWithoutStatesEditsNothing)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"), "20240101", QByteArray())));
    probe().Pages()->SelectNextPage(true);
    // With no state stored, typing a country name edits nothing and Delete stays off.
    type(probe().CountryName(), "Nowhere");
    EXPECT_FALSE(form->Editing(probe().StatesPage()));
    EXPECT_FALSE(form->Modified());
    EXPECT_FALSE(probe().DeleteStateButton()->Enabled());
    // Only New starts a state; once SE is saved, Delete is enabled.
    probe().NewStateButton()->Click();
    type(probe().CountryCode(), "SE");
    form->spbSaveStateClick();
    EXPECT_EQ(stateCodes(form->Template()), QStringList({"SE"}));
    EXPECT_TRUE(probe().DeleteStateButton()->Enabled());
}

TEST_F(FormTemplateEditTest, AStateCodeInAnotherCaseIsRefusedAndAddingLeavesTheStatesFeeCode)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    probe().Pages()->SelectNextPage(true);
    ASSERT_EQ(probe().Pages()->ActivePage(), probe().StatesPage());
    EXPECT_TRUE(probe().CountryCode()->hasFocus());

    probe().NewStateButton()->Click();
    type(probe().CountryCode(), "de");
    type(probe().CountryName(), "Deutschland");
    // Codes are compared without regard to case, so "de" is refused against DE.
    probe().NewStateButton()->Click();
    EXPECT_EQ(notifier.texts.last(), "Country code already exists!");
    EXPECT_EQ(stateCodes(form->Template()), QStringList({"DE", "FR"}));

    type(probe().CountryCode(), "at");
    type(probe().DualCode(), "ch");
    probe().NewStateButton()->Click();
    // The typed codes are stored in upper case, with AT sorted before DE. The new state is
    // selected, and the header's states fee code stays 005.
    EXPECT_EQ(stateCodes(form->Template()), QStringList({"AT", "DE", "FR"}));
    EXPECT_EQ(form->Template().State(0)->DualCode(), "CH");
    EXPECT_TRUE(form->Template().State(0)->Selected);
    EXPECT_EQ(probe().StatesFeeCode()->Text(), "005");
}

TEST_F(FormTemplateEditTest, APageThatIsEditingCannotBeLeft)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    type(probe().Description(), "Changed");
    ASSERT_TRUE(form->Editing(probe().FeesPage()));
    // While the fees page is editing, the page switch is refused.
    probe().Pages()->SelectNextPage(true);
    EXPECT_EQ(probe().Pages()->ActivePage(), probe().FeesPage());

    probe().CancelFeeButton()->Click();
    // Cancel restores the stored text, and after that the page can change.
    EXPECT_EQ(probe().Description()->Text(), "Fee 005") << "Cancel shows the stored values again";
    probe().Pages()->SelectNextPage(true);
    EXPECT_EQ(probe().Pages()->ActivePage(), probe().StatesPage());
}

TEST_F(FormTemplateEditTest, ARowMoveStoresThePendingFeeAndARefusedCheckKeepsTheRow)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100") + fee("33", "033", "19.99"))));
    type(probe().Description(), "Filing fee");
    // Moving to another row stores the pending description into fee 0 and then shows fee 033.
    selectFeeRow(1);
    EXPECT_EQ(form->Template().Fee(0)->Text(), "Filing fee");
    EXPECT_EQ(probe().Fees()->Row(), 2);
    EXPECT_EQ(probe().FeeId()->Text(), "033");

    type(probe().FeeId(), "005");
    // 005 is already taken, so the move back is refused: the row stays on 2, the typed ID stays in
    // the field, and the stored fee keeps 033.
    selectFeeRow(0);
    EXPECT_EQ(notifier.texts.last(), "Fee ID already exists!");
    EXPECT_EQ(probe().Fees()->Row(), 2);
    EXPECT_EQ(probe().FeeId()->Text(), "005");
    EXPECT_EQ(form->Template().Fee(1)->FeeId(), "033");
}

TEST_F(FormTemplateEditTest, ASortKeepsTheShownFeeOnItsRowAlsoWhileItIsEdited)
{
    open(templateFile("20240101_t.xml",
                      templateText(fee("5", "005", "100") + fee("33", "033", "19.99") + fee("40", "040", "50"))));
    selectFeeRow(0);
    type(probe().Description(), "Edited filing fee");
    // The grid's title click: by amount, descending.
    probe().Fees()->DataList()->Sort(3, u'D');
    // By amount, descending, 100, 50 and 19.99 order the fees as 005, 040, 033. The edited fee
    // stays on grid row 1 with its pending text.
    EXPECT_EQ(feeIds(form->Template()), QStringList({"005", "040", "033"}));
    EXPECT_EQ(probe().Fees()->Row(), 1);
    EXPECT_EQ(probe().Description()->Text(), "Edited filing fee");

    // Storing goes to the fee that was edited, wherever it stands now; the
    // list sorts by code again and the row goes to the fee that was clicked.
    selectFeeRow(2);
    EXPECT_EQ(feeIds(form->Template()), QStringList({"005", "033", "040"}));
    EXPECT_EQ(form->Template().Fee(0)->Text(), "Edited filing fee");
    EXPECT_EQ(form->Template().Fee(1)->Text(), "Fee 033");
    EXPECT_EQ(probe().Fees()->Row(), 2);
    EXPECT_EQ(probe().FeeId()->Text(), "033");
    EXPECT_FALSE(form->Editing(probe().FeesPage()));

    probe().Pages()->SelectNextPage(true);
    selectStateRow(0);
    // Sorting the states by code, descending, moves DE from data row 0 to data row 1; the row
    // follows it, so grid row 2 still shows DE.
    probe().States()->DataList()->Sort(0, u'D');
    EXPECT_EQ(stateCodes(form->Template()), QStringList({"FR", "DE"}));
    EXPECT_EQ(probe().States()->Row(), 2);
    EXPECT_EQ(probe().CountryCode()->Text(), "DE");
}

TEST_F(FormTemplateEditTest, DeletingAFeeOrStateTakesYesOnly)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100") + fee("33", "033", "19.99"))));
    // Answers 1 and -1 turn down both deletes; only 0 deletes, and nothing is marked modified
    // before that.
    notifier.answers = {1, -1};
    probe().DeleteFeeButton()->Click();
    probe().DeleteFeeButton()->Click();
    EXPECT_EQ(feeIds(form->Template()), QStringList({"005", "033"}));
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(notifier.texts, QStringList({DeleteQuestion, DeleteQuestion}));

    notifier.answers = {0};
    probe().DeleteFeeButton()->Click();
    EXPECT_EQ(feeIds(form->Template()), QStringList({"033"}));
    // After the delete, the fields show the fee that is left.
    EXPECT_EQ(probe().FeeId()->Text(), "033");
    EXPECT_TRUE(form->Modified());

    probe().Pages()->SelectNextPage(true);
    // For the states, -1 and 1 refuse, and only the third click, answered 0, removes DE.
    notifier.answers = {-1, 1, 0};
    probe().DeleteStateButton()->Click();
    probe().DeleteStateButton()->Click();
    EXPECT_EQ(stateCodes(form->Template()), QStringList({"DE", "FR"}));
    probe().DeleteStateButton()->Click();
    EXPECT_EQ(stateCodes(form->Template()), QStringList({"FR"}));
    EXPECT_EQ(probe().CountryCode()->Text(), "FR");
}

TEST_F(FormTemplateEditTest, DeletingTheLastFeeStartsANewOne)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    notifier.answers = {0};
    // Deleting the only fee leaves the template empty and starts a new, empty fee, as on opening a
    // template without fees.
    probe().DeleteFeeButton()->Click();
    EXPECT_EQ(form->Template().FeeCount(), 0);
    EXPECT_TRUE(form->Adding());
    EXPECT_TRUE(form->Editing(probe().FeesPage()));
    EXPECT_EQ(probe().FeeCode()->Text(), "");
}

TEST_F(FormTemplateEditTest, AFileNameThatIsNoTemplateNameShowsTheChooserAgain)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    type(probe().TemplateDescription(), "Fees from March");
    probe().Date()->SetDate(QDate(2024, 3, 1));
    // Neither template.xml nor 20241301_t.xml, with month 13, is taken as a template name. Each
    // one brings the chooser back, until the empty answer cancels; nothing is written.
    chooser.answers << folder + "/template.xml" << folder + "/20241301_t.xml" << QString();
    probe().SaveButton()->Click();
    ASSERT_EQ(chooser.requests.size(), 3);
    for (const auto &request : chooser.requests) {
        EXPECT_EQ(request.kind, ScriptedFileChooser::Kind::Save);
        EXPECT_EQ(request.options.FileName, "20240301_t.xml");
        EXPECT_EQ(request.options.Title, "Save file as");
        EXPECT_EQ(request.options.Filter, "xml file (*.xml)|*.xml|Any file (*.*)|*.*");
        EXPECT_EQ(request.options.DefaultExt, "xml");
        EXPECT_EQ(request.options.InitialDir, folder);
        // The chooser gets no overwrite question; the editor asks about replacing a file itself,
        // as ReplacingAnotherTemplateAsksFirst shows.
        EXPECT_TRUE(request.options.OverwriteQuestion.isEmpty());
    }
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(form->Modified());
    EXPECT_FALSE(QFileInfo::exists(folder + "/template.xml"));
}

TEST_F(FormTemplateEditTest, SavedTemplateIsValidAndReopensWithTheSameFeesAndStates)
{
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100") + fee("33", "033", "19.99"))));
    typeNewFee("12", "250.5", "Search fee");
    type(probe().DescriptionDE(), "Recherche");
    probe().Reduction()->SetChecked(true);
    probe().Pages()->SelectNextPage(true);
    // While the new fee is pending, the page switch is refused.
    EXPECT_EQ(probe().Pages()->ActivePage(), probe().FeesPage()) << "the new fee is still pending";
    // New stores the pending fee and starts another, which Cancel drops, so the page can be left.
    probe().NewFeeButton()->Click();
    probe().CancelFeeButton()->Click();
    probe().Pages()->SelectNextPage(true);
    probe().NewStateButton()->Click();
    type(probe().CountryCode(), "it");
    type(probe().CountryName(), "Italy");
    type(probe().StatesFeeCode(), "33");
    probe().Date()->SetDate(QDate(2024, 7, 1));

    // The state is still pending: "&Save" stores it first.
    const QString saved = folder + "/20240701_T.xml";
    // The name has an upper-case T and is still accepted.
    chooser.answers << saved;
    probe().SaveButton()->Click();
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(form->windowTitle(), saved + " - Template");
    EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join('\n').toStdString();

    // The written file is validated against the DTDs in the configured folder.
    EXPECT_TRUE(PaytoolFixtures::xmllintValid(saved, MainIniStorage().DTDDir));

    TTemplate reopened(saved);
    reopened.LoadFees(true);
    reopened.LoadStates();
    EXPECT_EQ(reopened.Name, "Test fees");
    EXPECT_EQ(reopened.Date, "20240701");
    // The states fee code typed as 33 reads back as the number 33.
    EXPECT_EQ(reopened.DesignationCode, 33);
    EXPECT_EQ(feeIds(reopened), QStringList({"005", "012", "033"}));
    const TFeeData *search = reopened.Fee(1);
    EXPECT_EQ(search->Text(), "Search fee");
    EXPECT_EQ(search->TextDe(), "Recherche");
    EXPECT_EQ(reopened.Fee(0)->TextDe(), "Gebühr 005");
    EXPECT_TRUE(search->ReductionType());
    // The reduction box stores the amount as negative: 250.5 becomes raw -2505000.
    EXPECT_EQ(search->Amount(), Currency::FromRaw(-2505000));
    EXPECT_EQ(stateCodes(reopened), QStringList({"DE", "FR", "IT"}));
    EXPECT_EQ(reopened.State(2)->Name(), "Italy");
}

TEST_F(FormTemplateEditTest, SavingIntoItsOwnFileAsksNothing)
{
    const QString own = templateFile("20240101_t.xml", templateText(fee("5", "005", "100")));
    open(own);
    type(probe().TemplateDescription(), "Renamed");
    // Saving into the editor's own file asks no replace question.
    chooser.answers << own;
    probe().SaveButton()->Click();
    EXPECT_EQ(chooser.requests.size(), 1);
    // Here the chooser is offered the editor's own full path as the file name.
    EXPECT_EQ(chooser.requests[0].options.FileName, own);
    EXPECT_TRUE(notifier.texts.isEmpty()) << notifier.texts.join('\n').toStdString();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(TTemplate(own).Name, "Renamed");
}

TEST_F(FormTemplateEditTest, ReplacingAnotherTemplateAsksFirst)
{
    const QString other = templateFile("20240301_t.xml", templateText(fee("9", "009", "9"), "20240301"));
    const QByteArray otherText = readFile(other);
    open(templateFile("20240101_t.xml", templateText(fee("5", "005", "100"))));
    type(probe().TemplateDescription(), "March fees");
    // Answers 1 and -1 to the replace question each bring the chooser back, and the empty third
    // answer cancels; the other file keeps its bytes.
    chooser.answers << other << other << QString();
    notifier.answers = {1, -1};
    probe().SaveButton()->Click();
    EXPECT_EQ(chooser.requests.size(), 3);
    // The question shows the path with native separators.
    const QString question = QDir::toNativeSeparators(other) + " already exists. Do you want to replace it?";
    EXPECT_EQ(notifier.texts, QStringList({question, question}));
    EXPECT_EQ(readFile(other), otherText);
    EXPECT_TRUE(isOpen());

    chooser.answers << other;
    // Answering Yes, 0, replaces the other file and closes the editor.
    notifier.answers = {0};
    probe().SaveButton()->Click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(TTemplate(other).Name, "March fees");
}

TEST_F(FormTemplateEditTest, ClosingAfterAChangeAsksAndKeepsTheWindowUnlessSavedOrDropped)
{
    const QString file = templateFile("20240101_t.xml", templateText(fee("5", "005", "100")));
    const QByteArray original = readFile(file);
    open(file);
    type(probe().Description(), "Typed text");

    // "&Cancel", a closed question, and "&Yes" with a cancelled chooser keep
    // the window with the edits.
    notifier.answers = {2, -1, 0};
    // Only the third close, answered Yes, opens the chooser, and its empty answer cancels the
    // save.
    chooser.answers << QString();
    probe().CloseButton()->Click();
    probe().CloseButton()->Click();
    probe().CloseButton()->Click();
    EXPECT_EQ(notifier.texts, QStringList({SaveQuestion, SaveQuestion, SaveQuestion}));
    EXPECT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(probe().Description()->Text(), "Typed text");
    EXPECT_EQ(readFile(file), original);

    // "&Yes" with a failed field check keeps it too.
    type(probe().FeeId(), "");
    notifier.answers = {0};
    probe().CloseButton()->Click();
    EXPECT_EQ(notifier.texts.last(), "Fee ID must be not empty!");
    EXPECT_TRUE(isOpen());

    // Answer 1 drops the changes: the window closes and the file stays as it was.
    notifier.answers = {1};
    probe().CloseButton()->Click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(readFile(file), original);
}

TEST_F(FormTemplateEditTest, ClosingWithYesWritesTheTemplate)
{
    const QString file = templateFile("20240101_t.xml", templateText(fee("5", "005", "100")));
    open(file);
    type(probe().Description(), "Typed text");
    notifier.answers = {0};
    // Yes saves through the chooser; answering with the same file writes it and closes the editor.
    chooser.answers << file;
    probe().CloseButton()->Click();
    EXPECT_FALSE(isOpen());
    TTemplate written(file);
    written.LoadFees(true);
    ASSERT_EQ(written.FeeCount(), 1);
    EXPECT_EQ(written.Fee(0)->Text(), "Typed text");
}

TEST_F(FormTemplateEditTest, ATemplateTheDtdRefusesIsNotWrittenAndTheWindowStays)
{
    const QString file = templateFile("20240101_t.xml", templateText(fee("5", "005", "100")));
    const QByteArray original = readFile(file);
    open(file);
    type(probe().Description(), "Typed text");
    // A DTD that no template satisfies.
    const QString strictDtd = TestEnvironment::freshDir("dtd") + "/strict.dtd";
    writeFile(strictDtd, "<!ELEMENT fees (nothing)>\n<!ELEMENT nothing EMPTY>\n");
    // Pointing the template DTD path at this DTD makes the save fail. Neither file changes, and
    // the editor keeps its old file name and title.
    MainIniStorage().TemplateDtdPath = strictDtd;
    const QString other = folder + "/20240601_t.xml";
    chooser.answers << other;
    probe().SaveButton()->Click();
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(form->Modified());
    EXPECT_EQ(probe().Description()->Text(), "Typed text");
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(form->Template().FileName, file);
    EXPECT_EQ(form->windowTitle(), file + " - Template");
}

TEST_F(FormTemplateEditTest, EveryShownTextHasAWordInEveryLanguage)
{
    const QString file = templateFile("20240101_t.xml", templateText(fee("5", "005", "100")));
    const QList<TWindowText> texts =
        ShownWindowTexts([&file] { return std::make_unique<TFormTemplateEdit>(nullptr, file); });
    // More than 30 texts are required, so a collection that misses most of the window fails.
    EXPECT_GT(texts.size(), 30);
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

namespace {

// The editor on the installed template in English, German and French: every
// caption, the date and every grid title are shown whole. With
// BRENVIK_SHOWCASE_SECONDS set the window stays on the screen that long on
// each page, for a screenshot under a real X server.
class FormTemplateEditShowcase : public FormTemplateEditTest, public ::testing::WithParamInterface<const char *>
{
};

} // namespace

TEST_P(FormTemplateEditShowcase, EveryCaptionTheDateAndTheGridTitlesAreWhole)
{
    // The language goes both into the ini file and into the storage in memory before the
    // translations load.
    TIniFile(MainIniStorage().IniFileName).WriteString(QStringLiteral("Main"), QStringLiteral("Language"),
                                                      QString::fromLatin1(GetParam()));
    MainIniStorage().Language = QString::fromLatin1(GetParam());
    LoadTranslations();
    LoadMessageTexts();
    // On every way out of the test, including a failed assertion, the guard calls MLStop and
    // reloads the message texts.
    const auto english = qScopeGuard([] {
        MLStop();
        LoadMessageTexts();
    });
    open(templateFile(QStringLiteral("20260101_t.xml"),
                      readFile(PaytoolFixtures::installedDir() + QStringLiteral("/templates/20260101_t.xml"))));
    form->move(0, 0);
    const int seconds = qEnvironmentVariableIntValue("BRENVIK_SHOWCASE_SECONDS");
    for (Te3_TabSheet *page : {probe().FeesPage(), probe().StatesPage()}) {
        probe().Pages()->SetActivePage(page);
        // Waits seconds times 1000 ms when the variable is set, otherwise 50 ms.
        QTest::qWait(seconds > 0 ? seconds * 1000 : 50);
        for (Te3_Label *label : form->findChildren<Te3_Label *>()) {
            if (label->isVisible()) {
                // The ampersands that mark shortcut keys are not drawn, so they are removed before
                // measuring.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->GetCaption().remove(QLatin1Char('&'))),
                          label->width())
                    << label->objectName().toStdString() << ": " << label->GetCaption().toStdString();
            }
        }
        for (Te3_CheckBox *box : form->findChildren<Te3_CheckBox *>()) {
            if (box->isVisible()) {
                EXPECT_LE(box->sizeHint().width(), box->width()) << box->objectName().toStdString();
            }
        }
    }
    // The longest date in words, with room for the calendar button at its right.
    probe().Date()->SetDate(QDate(2026, 9, 30));
    // Room for the calendar button is counted as twice the field's height.
    EXPECT_LE(probe().Date()->fontMetrics().horizontalAdvance(probe().Date()->text()) + 2 * probe().Date()->height(),
              probe().Date()->width())
        << probe().Date()->text().toStdString();
    // An empty join means no grid title is cut.
    EXPECT_EQ(CutGridTitles(*probe().Fees()).join(u'|').toStdString(), "");
    EXPECT_EQ(CutGridTitles(*probe().States()).join(u'|').toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, FormTemplateEditShowcase, ::testing::Values("en", "de", "fr"));

namespace {

using FormTemplateEditRealX = FormTemplateEditTest;

// A cause that keeps the chosen template file from being written, and its
// removal, below the template folder.
struct BlockedTemplate {
    const char *name;
    const char *file;
    // block puts the obstacle below the folder; unblock removes it and leaves the target path
    // writable.
    std::function<void(const QString &folder)> block;
    std::function<void(const QString &folder)> unblock;
};

} // namespace

// Under the real ShowModal: the user types a description and a fee text and
// saves; the write fails, the error is shown once and the editor stays with
// what was typed. Saving again once the cause is gone writes the template
// and the editor closes.
TEST_F(FormTemplateEditRealX, AFailedWriteKeepsTheEditorAndTheTypedTextUntilTheTemplateIsWritten)
{
    REQUIRE_REAL_X();
    // Only the tail of the question is matched, because it begins with the path.
    const QString replaceQuestion = QStringLiteral("already exists. Do you want to replace it?");
    const BlockedTemplate cases[] = {
        {"a regular file where the folder should be", "blocker/20240601_t.xml",
         [](const QString &dir) { writeFile(dir + "/blocker", "not a folder"); },
         [](const QString &dir) {
             ASSERT_TRUE(QFile::remove(dir + "/blocker"));
             ASSERT_TRUE(QDir().mkdir(dir + "/blocker"));
         }},
        {"a folder where the file should be", "20240601_t.xml",
         [](const QString &dir) { ASSERT_TRUE(QDir().mkdir(dir + "/20240601_t.xml")); },
         [](const QString &dir) { ASSERT_TRUE(QDir().rmdir(dir + "/20240601_t.xml")); }},
    };
    const QString file = templateFile("20240101_t.xml", templateText(fee("5", "005", "100")));
    const QByteArray original = readFile(file);
    for (const BlockedTemplate &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = folder + u'/' + QLatin1String(c.file);
        c.block(folder);
        notifier.texts.clear();
        notifier.answers = {0}; // "&Yes" to replacing what stands at the name
        // One answer for each of the two Save clicks; at the end both must have been used.
        chooser.answers = {target, target};
        const auto errors = [&] {
            // Counts every recorded message except replace questions, so a replace question asked
            // before the failed write is no error.
            return notifier.texts.size() - notifier.texts.filter(replaceQuestion).size();
        };
        // Built here and shown by ShowModalRunning rather than open, so the steps run while the
        // modal loop is running.
        form = std::make_unique<TFormTemplateEdit>(nullptr, file);
        const std::vector<std::function<void()>> steps = {[&] {
            // The first step waits for the editor's initial focus on the fee code before clicking
            // and typing with real input.
            ASSERT_TRUE(RealX::WaitFor([&] { return QApplication::focusWidget() == probe().FeeCode(); }));
            RealX::Click(probe().TemplateDescription());
            RealX::Keys(QStringLiteral("ctrl+a"));
            RealX::Type(QStringLiteral("Typed template"));
            RealX::Click(probe().Description());
            RealX::Keys(QStringLiteral("ctrl+a"));
            RealX::Type(QStringLiteral("Typed fee"));
            RealX::Click(probe().SaveButton());
        }, [&] {
            // Waits for the first error and syncs before asserting there is exactly one.
            ASSERT_TRUE(RealX::WaitFor([&] { return errors() != 0; })) << notifier.texts.join(u'\n').toStdString();
            ASSERT_TRUE(RealX::Sync());
            EXPECT_EQ(errors(), 1) << notifier.texts.join(u'\n').toStdString();
            EXPECT_TRUE(form->isVisible());
            // mrNone shows the failed save did not end the modal loop.
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_TRUE(form->Modified());
            EXPECT_EQ(probe().TemplateDescription()->Text(), "Typed template");
            EXPECT_EQ(probe().Description()->Text(), "Typed fee");
            EXPECT_EQ(form->Template().FileName, file);

            c.unblock(folder);
            RealX::Click(probe().SaveButton());
            // The second save must set a modal result, which means the editor is closing.
            EXPECT_TRUE(RealX::WaitFor([&] { return form->ModalResult() != mrNone; }));
        }};
        ShowModalRunning(*form, steps);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(errors(), 1) << notifier.texts.join(u'\n').toStdString();
        // Both chooser answers were used, one per save.
        EXPECT_EQ(chooser.answers.size(), 0);
        TTemplate written(target);
        written.LoadFees(true);
        EXPECT_EQ(written.Name, "Typed template");
        ASSERT_EQ(written.FeeCount(), 1);
        EXPECT_EQ(written.Fee(0)->Text(), "Typed fee");
        // Both saves went to target, so the opened file keeps its original bytes.
        EXPECT_EQ(readFile(file), original);
        // Each case starts over with a new editor on the same file.
        form.reset();
    }
}
