/*
 * Tests the duplicate numbers log dialog: which modal result each way of leaving it gives, how it
 * lists the numbers and writes them to a chosen file, and whether its texts have dictionary words.
 * The fixture starts the unit with the program's file name set and points DefDir at a fresh
 * folder. TearDown ends the unit, frees the store and clears the file name again.
 */
#include "TFormLog.h"

#include "DictionaryCompleteness.h"
#include "FormLogProbe.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"
#include "ScriptedFileChooser.h"
#include "Te3_Memo.h"
#include "Te3_SpeedButton.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "Windows1252.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FormLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::install();
        SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
        PaytoolUnitStart();
        folder = TestEnvironment::freshDir(QStringLiteral("log"));
        MainIniStorage().DefDir = folder + QLatin1Char('/');
    }
    void TearDown() override
    {
        PaytoolUnitEnd();
        FreeMainIniStorage();
        SetProgramFileNameForTesting(QString());
    }

    QString folder;
};

} // namespace

// ShowModal blocks until the form closes, so each case acts from a zero-delay timer. Only Save, by
// a click or by Return, gives mrOk; Cancel, Escape and closing the window give mrAbort, and the
// form is hidden in every case.
TEST_F(FormLogTest, OnlySaveGoesOnEveryOtherWayBackToEdit)
{
    struct Case {
        const char *name;
        std::function<void(TFormLog &)> act;
        int result;
    } cases[] = {
        {"Save", [](TFormLog &form) { Probe(form).SaveButton()->Click(); }, mrOk},
        {"Back to edit", [](TFormLog &form) { Probe(form).CancelButton()->Click(); }, mrAbort},
        {"Escape", [](TFormLog &form) { QTest::keyClick(Probe(form).Log(), Qt::Key_Escape); }, mrAbort},
        {"window closed", [](TFormLog &form) { form.close(); }, mrAbort},
        {"Enter on Save", [](TFormLog &form) {
             Probe(form).SaveButton()->setFocus();
             // Return is sent to the focused Save button, which checks that the keyboard path
             // reaches the same result as the click.
             QTest::keyClick(Probe(form).SaveButton(), Qt::Key_Return);
         }, mrOk},
    };
    for (const Case &c : cases) {
        TFormLog form;
        QTimer::singleShot(0, [&] { c.act(form); });
        EXPECT_EQ(form.ShowModal(), c.result) << c.name;
        EXPECT_FALSE(form.isVisible()) << c.name;
    }
}

TEST_F(FormLogTest, ListsEachDuplicateNumberAndSavesTheLog)
{
    TFormLog form;
    EXPECT_EQ(form.Caption(), "Duplicate application numbers log");
    EXPECT_EQ(form.BorderIcons(), 0) << "no close button";
    EXPECT_GE(form.minimumWidth(), 320);
    EXPECT_GE(form.minimumHeight(), 150);
    form.AddNumber("JQ01234567.8");
    form.AddNumber("PCT/XY2004/012345");
    EXPECT_EQ(Probe(form).Log()->Lines(),
              QStringList({"Application number JQ01234567.8 is already available in the list.",
                           "Application number PCT/XY2004/012345 is already available in the list."}));

    ScriptedFileChooser chooser;
    // The chooser's one scripted answer is the path to save to. It is also asked with the store's
    // log file name as the proposed name.
    chooser.answers << folder + "/dupes.log";
    Probe(form).SaveLogButton()->Click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.requests[0].options.Title, "Save file as");
    EXPECT_EQ(chooser.requests[0].options.FileName, MainIniStorage().GetLogFileName());
    // The file holds the memo lines in Windows-1252, each ended by CR LF, the last line included.
    EXPECT_EQ(TestFiles::readFileOrMissing(folder + "/dupes.log"),
              Windows1252::encode(Probe(form).Log()->Lines().join("\r\n") + "\r\n"));
}

TEST_F(FormLogTest, EveryTextHasAWordInEveryLanguage)
{
    const QList<TWindowText> texts = ShownWindowTexts([] { return std::make_unique<TFormLog>(); });
    ASSERT_FALSE(texts.isEmpty());
    const QStringList missing =
        MissingDictionaryKeys(texts, QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt"), 3);
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}
