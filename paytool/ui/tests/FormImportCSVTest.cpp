/*
 * Drives the CSV and diskette import dialogs through their probes. Each test starts the payment
 * tool with settings that point at the installed DTDs and a fresh default folder, and with a fixed
 * clock. RecordingNotifier captures message boxes and ScriptedFileChooser answers file dialogs, so
 * tests can read what the user would have been asked. Modal runs are scripted with zero-delay
 * timers that fire inside the dialog's own event loop. The tests cover enabling Build, the log and
 * page state after success or failure, overwrite questions, refused closing, log saving, separator
 * fallback, tab order, dictionary coverage and result name completion.
 */
#include "TFormImportCSV.h"

#include "Clock.h"
#include "DictionaryCompleteness.h"
#include "Exceptions.h"
#include "FormImportCSVProbe.h"
#include "MainIniStorage.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "ScriptedFileChooser.h"
#include "Te3_Edit.h"
#include "Te3_Memo.h"
#include "Te3_PageControl.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "Windows1252.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TestFiles::readFile;
using TestFiles::readFileOrMissing;
using TestFiles::writeFile;

// Taken from a compile definition; the success log names CurrentDtd as the DTD the created XML is
// validated against.
const QString ProgramDir = QStringLiteral(BRENVIK_PROGRAM_DIR);
const QString CurrentDtd = ProgramDir + QStringLiteral("/dtd/batch-payment-v2-00.dtd");

// An import dialog whose import throws, as an unforeseen failure would.
class TThrowingImport final : public TFormImportCPA
{
public:
    // Takes a snapshot of the dialog while the import runs, then throws; the test expects the
    // dialog to catch the exception and show its text.
    int RunImport(const QString &, const QString &, QString &) override
    {
        runningLook = {btnBuild->Enabled(), btnClose->Enabled(), PageControl->Enabled(),
                       QApplication::overrideCursor() != nullptr};
        throw Exception(QStringLiteral("The import broke down."));
    }
    // Holds Build enabled, Close enabled, pages enabled and override cursor set, in that order; it
    // stays empty if RunImport was never reached.
    QList<bool> runningLook;
};

// A started payment tool whose settings point at the installed DTDs and
// templates, with the default folder of its own; today is 15 January 2026.
class ImportDialogTest : public ::testing::Test
{
protected:
    // The settings are written after PaytoolUnitStart and before any dialog exists, so each dialog
    // a test creates sees these paths, this sender and this account.
    void SetUp() override
    {
        TestEnvironment::install();
        SetProgramFileNameForTesting(ProgramDir + QStringLiteral("/Brenviktool"));
        PaytoolUnitStart();
        folder = TestEnvironment::freshDir(QStringLiteral("import"));
        TMainIniStorage &settings = MainIniStorage();
        settings.DTDDir = ProgramDir + QStringLiteral("/dtd");
        settings.BatchDtdPath = CurrentDtd;
        settings.OldBatchDtdPath = ProgramDir + QStringLiteral("/dtd/batch-payment.dtd");
        settings.TemplateDir = ProgramDir + QStringLiteral("/templates");
        // The trailing slash matters: file dialogs are expected to open at folder + "/", and a
        // typed name like "batch" is completed to folder + "/batch.xml".
        settings.DefDir = folder + QLatin1Char('/');
        settings.SenderName = QStringLiteral("Kanzlei Bärlund");
        // The account number before '=' is the one the diskette test's header record carries.
        settings.DepAccounts = QStringList({QStringLiteral("28000001=First holder")});
        // Fixed so that anything the import takes from the current time is the same on every run.
        Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
    }
    // Undoes SetUp and the one regional change a test makes, so the next test starts from
    // defaults; storage is freed only after the unit ends.
    void TearDown() override
    {
        PaytoolUnitEnd();
        FreeMainIniStorage();
        SetProgramFileNameForTesting(QString());
        Clock::reset();
        TRegionalSettings::ResetToDefaults();
    }

    // For example, path("a.xml") gives folder + "/a.xml".
    QString path(const QString &name) const { return folder + QLatin1Char('/') + name; }

    // A CSV fee list with its header line and one payment of one fee.
    QString goodCsv()
    {
        const QString file = path(QStringLiteral("fees.csv"));
        writeFile(file, "procedure;application-number;patent-number;file-reference-id;owner;"
                        "fee-due-date;type-of-fee;fee-sub-amount;fee-factor;fee-total-amount\r\n"
                        "PCT;PCT/XY2004/012345;;R-1;Owner;31.03.2026;001;137.5;1;137.5\r\n");
        return file;
    }

    // Start defaults to "2" to skip goodCsv's header line. Every field is overwritten, so repeated
    // calls on one form fully replace the previous case.
    static void fill(TFormImportCSV &form, const QString &detail, const QString &result, const QString &start = "2")
    {
        Probe(form).DetailFile()->SetText(detail);
        Probe(form).ResultFile()->SetText(result);
        Probe(form).StartRow()->SetText(start);
    }

    // Shows `form` modally, imports and closes it: its modal result.
    static int importAndClose(TFormImportCSV &form)
    {
        // The timer fires only once ShowModal's loop is running, so Build and Close are clicked
        // inside that loop. Using the form as context drops the call if the form is gone first.
        QTimer::singleShot(0, &form, [&form] {
            Probe(form).BuildButton()->Click();
            Probe(form).CloseButton()->Click();
        });
        return form.ShowModal();
    }

    // What the log says around the import's own lines.
    static QStringList framed(const QStringList &importLines, const char *last)
    {
        // For importLines {a, b} and last "X", this gives {"START PROCESS.", "", a, b, "", "X"},
        // so the first import line sits at index 2.
        return QStringList({QStringLiteral("START PROCESS."), QString()}) + importLines
               + QStringList({QString(), QString::fromLatin1(last)});
    }

    QString folder;
};

} // namespace

// Whitespace-only names count as empty. The start line must read as a whole number above zero:
// "0", "x", "-3" and "" disable Build, while "65000" does not.
TEST_F(ImportDialogTest, BuildButtonNeedsBothNamesAndAStartLineAboveZero)
{
    struct Case {
        const char *detail;
        const char *result;
        const char *start;
        bool enabled;
    } cases[] = {
        {"in.csv", "out.xml", "1", true},   {"in.csv", "out.xml", "65000", true},
        {"", "out.xml", "1", false},        {"  ", "out.xml", "1", false},
        {"in.csv", " ", "1", false},        {"in.csv", "out.xml", "", false},
        {"in.csv", "out.xml", "0", false},  {"in.csv", "out.xml", "x", false},
        {"in.csv", "out.xml", "-3", false},
    };
    // A fresh CSV dialog starts with start line "1" and separator ";", but no file names.
    TFormImportCSV form;
    EXPECT_FALSE(Probe(form).BuildButton()->Enabled()) << "nothing is filled in at first";
    EXPECT_EQ(Probe(form).StartRow()->Text(), "1");
    EXPECT_EQ(Probe(form).Separator()->Text(), ";");
    // The same form is reused, so each case also shows that Build follows later edits, not only
    // the first ones.
    for (const Case &c : cases) {
        fill(form, c.detail, c.result, c.start);
        EXPECT_EQ(Probe(form).BuildButton()->Enabled(), c.enabled) << c.detail << "|" << c.result << "|" << c.start;
    }

    // The diskette dialog has no start line, so its two names alone enable Build.
    TFormImportCPA diskette;
    Probe(diskette).DetailFile()->SetText("in.txt");
    EXPECT_FALSE(Probe(diskette).BuildButton()->Enabled());
    Probe(diskette).ResultFile()->SetText("out.xml");
    EXPECT_TRUE(Probe(diskette).BuildButton()->Enabled()) << "the diskette dialog has no start line";
}

TEST_F(ImportDialogTest, CaptionsAndFiltersOfBothDialogs)
{
    TFormImportCPA diskette;
    EXPECT_EQ(diskette.Caption(), "Import diskette");
    EXPECT_EQ(Probe(diskette).BuildButton()->Caption(), "Import diskette");
    EXPECT_EQ(Probe(diskette).Pages()->ActivePage(), Probe(diskette).SettingsPage());
    EXPECT_FALSE(Probe(diskette).SaveLogButton()->Enabled());
    // Current() points at the dialog created last, as the CSV dialog below confirms.
    EXPECT_EQ(TFormImportCPA::Current(), &diskette);

    TFormImportCSV csv;
    EXPECT_EQ(TFormImportCPA::Current(), &csv) << "the dialog created last";
    EXPECT_EQ(csv.Caption(), "Import CSV");
    EXPECT_EQ(Probe(csv).BuildButton()->Caption(), "Import CSV");

    // Answers are handed out in order, one for each file dialog request, and each request's kind
    // and options are recorded.
    ScriptedFileChooser chooser;
    chooser.answers << path("chosen.csv");
    Probe(csv).ChooseDetailFileButton()->Click();
    ASSERT_EQ(chooser.requests.size(), 1);
    const TFileDialogOptions &open = chooser.requests[0].options;
    EXPECT_EQ(chooser.requests[0].kind, ScriptedFileChooser::Kind::Open);
    EXPECT_EQ(open.Title, "Select file with detail info");
    EXPECT_EQ(open.Filter, "CSV file (*.csv)|*.CSV|Any file (*.*)|*.*");
    EXPECT_EQ(open.InitialDir, folder + "/");
    EXPECT_EQ(Probe(csv).DetailFile()->Text(), path("chosen.csv"));

    // An empty answer stands for a cancelled dialog.
    chooser.answers << "";
    Probe(diskette).ChooseDetailFileButton()->Click();
    EXPECT_EQ(chooser.requests.last().options.Filter,
              "TXT file (*.txt)|*.TXT|CPA file (*.cpa)|*.CPA|Any file (*.*)|*.*");
    EXPECT_EQ(Probe(diskette).DetailFile()->Text(), "") << "a cancelled choice changes nothing";
}

TEST_F(ImportDialogTest, SuccessShowsTheWholeLogAndEndsWithOk)
{
    const QString csv = goodCsv();
    const QString result = path("batch.xml");
    TFormImportCSV form;
    // Only a bare name is typed; the dialog must complete it with the default folder and .xml
    // before writing.
    fill(form, csv, "batch");
    // Captures any message box from the import; none is expected on success.
    RecordingNotifier notifier;
    const int modal = importAndClose(form);

    EXPECT_EQ(modal, mrOk);
    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join("\n").toStdString();
    EXPECT_EQ(Probe(form).ResultFile()->Text(), result) << "the default folder and .xml were added";
    EXPECT_EQ(form.ResultFileName, result);
    EXPECT_TRUE(QFileInfo(result).isFile());
    const QStringList log = Probe(form).Log()->Lines();
    EXPECT_EQ(log, framed({QStringLiteral("Start create detail part of XML from file %1.").arg(csv),
                           QStringLiteral("Finish create detail part of XML."),
                           QStringLiteral("Write created XML to file %1.").arg(result),
                           QStringLiteral("Finish validate created XML with DTD %1.").arg(CurrentDtd)},
                          "FINISH PROCESS SUCCESSFULLY."));
    // After success the log page is in front, Build is hidden and the override cursor is gone.
    EXPECT_EQ(Probe(form).Pages()->ActivePage(), Probe(form).LogPage());
    EXPECT_FALSE(Probe(form).BuildButton()->Visible()) << "only closing is left";
    EXPECT_TRUE(Probe(form).SaveLogButton()->Enabled());
    EXPECT_TRUE(Probe(form).CloseButton()->Enabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ImportDialogTest, DisketteDialogImportsADisketteFile)
{
    // Fixed-width diskette records: the header carries the reference "REF", which must reach the
    // XML, and the account 28000001 from the settings; the padding puts each field in its column.
    const QByteArray header = "00260115" + QByteArray(35, ' ') + QByteArray("REF").leftJustified(37, ' ')
                              + QByteArray(21, ' ') + "28000001" + QByteArray(73, ' ');
    const QByteArray detail = "10000000000000A001" + QByteArray(10, ' ') + "    "
                              + "XY0412345" + "  " + QByteArray("R").leftJustified(37, ' ')
                              + QByteArray(13, ' ') + QByteArray(16, '0') + "1" + QByteArray(8, '0')
                              + QByteArray(11, ' ') + "EUR 0000013750" + QByteArray(9, '0') + QByteArray(30, ' ');
    const QString input = path("disk.txt");
    writeFile(input, header + "\r\n" + detail + "\r\n");
    TFormImportCPA form;
    Probe(form).DetailFile()->SetText(input);
    Probe(form).ResultFile()->SetText(path("disk.xml"));
    RecordingNotifier notifier;
    // Clicked without ShowModal; the import has finished when Click returns, so the output file
    // can be read at once.
    Probe(form).BuildButton()->Click();
    EXPECT_TRUE(notifier.shown.isEmpty()) << notifier.texts().join("\n").toStdString();
    EXPECT_EQ(form.ResultFileName, path("disk.xml"));
    EXPECT_EQ(Probe(form).Log()->Lines().last(), "FINISH PROCESS SUCCESSFULLY.");
    EXPECT_TRUE(readFile(path("disk.xml")).contains("<payment-reference-id>REF</payment-reference-id>"));
}

TEST_F(ImportDialogTest, FailureShowsTheMessageAndEndsCancelled)
{
    // A detail file that does not exist makes the import fail right after its start line.
    const QString missing = path("missing.csv");
    TFormImportCSV form;
    fill(form, missing, path("out.xml"));
    RecordingNotifier notifier;
    const int modal = importAndClose(form);

    EXPECT_EQ(modal, mrCancel);
    ASSERT_EQ(notifier.shown.size(), 1);
    const QString message = notifier.shown[0].text;
    // The same text is shown in the box and written to the log as the line after the start line.
    EXPECT_TRUE(message.startsWith("ERROR: \"")) << message.toStdString();
    EXPECT_EQ(notifier.shown[0].caption, "Ostrand Online Brenvik Tool");
    // A failed import leaves ResultFileName empty and writes no output file.
    EXPECT_EQ(form.ResultFileName, "");
    EXPECT_FALSE(QFileInfo::exists(path("out.xml")));
    const QStringList log = Probe(form).Log()->Lines();
    EXPECT_EQ(log, framed({QStringLiteral("Start create detail part of XML from file %1.").arg(missing), message},
                          "FINISH PROCESS WITH ERROR!!!"));
    const Te3_SpeedButton *build = Probe(form).BuildButton();
    EXPECT_TRUE(build->Visible() && build->Enabled()) << "the user may change the settings";
    EXPECT_TRUE(Probe(form).SaveLogButton()->Enabled());
}

TEST_F(ImportDialogTest, AnExistingResultIsReplacedOnlyOnYes)
{
    struct Case {
        const char *name;
        int answer;
        bool imported;
    } cases[] = {{"Yes", 0, true}, {"No", 1, false}, {"closed", -1, false}};
    const QString csv = goodCsv();
    const QString result = path("old.xml");
    for (const Case &c : cases) {
        // Rewritten every round, because a Yes round replaces it.
        writeFile(result, "old batch");
        TFormImportCSV form;
        fill(form, csv, result);
        RecordingNotifier notifier(c.answer);
        Probe(form).BuildButton()->Click();
        ASSERT_GE(notifier.shown.size(), 1) << c.name;
        EXPECT_EQ(notifier.shown[0].text, QStringLiteral("%1 already exists. Do you want to replace it?").arg(result));
        EXPECT_EQ(notifier.shown[0].caption, "Ostrand Online Brenvik Tool");
        EXPECT_EQ(notifier.shown[0].buttons, QStringList({"&Yes", "&No"}));
        // Any answer but Yes leaves the old file, ResultFileName and the log untouched, and keeps
        // the settings page in front.
        EXPECT_EQ(readFile(result) == "old batch", !c.imported) << c.name;
        EXPECT_EQ(form.ResultFileName.isEmpty(), !c.imported) << c.name;
        EXPECT_EQ(Probe(form).Log()->Lines().isEmpty(), !c.imported) << c.name;
        const auto probe = Probe(form);
        EXPECT_EQ(probe.Pages()->ActivePage(), c.imported ? probe.LogPage() : probe.SettingsPage()) << c.name;
    }
}

TEST_F(ImportDialogTest, AResultChosenInItsDialogIsNotAskedAboutAgainUntilTyped)
{
    const QString csv = goodCsv();
    const QString result = path("chosen.xml");
    writeFile(result, "old batch");
    TFormImportCSV form;
    fill(form, csv, QString());
    ScriptedFileChooser chooser;
    // A name without an extension; with the save dialog's DefaultExt "xml", it comes back as
    // chosen.xml.
    chooser.answers << path("chosen");
    // Answers Yes (index 0); here that is the overwrite question asked for the save dialog.
    RecordingNotifier notifier(0);
    Probe(form).ChooseResultFileButton()->Click();

    ASSERT_EQ(chooser.requests.size(), 1);
    const TFileDialogOptions &save = chooser.requests[0].options;
    EXPECT_EQ(chooser.requests[0].kind, ScriptedFileChooser::Kind::Save);
    EXPECT_EQ(save.Title, "Save result as ");
    EXPECT_EQ(save.Filter, "XML file (*.xml)|*.XML|Any file (*.*)|*.*");
    EXPECT_EQ(save.DefaultExt, "xml");
    EXPECT_EQ(save.InitialDir, folder + "/");
    EXPECT_EQ(save.OverwriteQuestion, "%s already exists. Do you want to replace it?");
    EXPECT_EQ(notifier.shown.size(), 1) << "the file dialog's own question";
    EXPECT_EQ(Probe(form).ResultFile()->Text(), result);
    // ResultChosen records that the name came from the save dialog, whose overwrite question was
    // already answered.
    EXPECT_TRUE(form.ResultChosen);

    // Build then replaces the old file without asking again.
    Probe(form).BuildButton()->Click();
    EXPECT_EQ(notifier.shown.size(), 1) << "no second question";
    EXPECT_EQ(form.ResultFileName, result);
    EXPECT_NE(readFile(result), "old batch");

    // The same name typed again is asked about (and refused here).
    TFormImportCSV again;
    fill(again, csv, path("other.xml"));
    // Set by hand, to show that editing the field clears the flag, not merely that it starts
    // false.
    again.ResultChosen = true;
    Probe(again).ResultFile()->SetText(result);
    EXPECT_FALSE(again.ResultChosen) << "typing forgets the choice";
    // The answer is now No, so the import is refused. The count of 2 includes the question from
    // the first part.
    notifier.setAnswer(1);
    Probe(again).BuildButton()->Click();
    EXPECT_EQ(notifier.shown.size(), 2);
    EXPECT_EQ(again.ResultFileName, "");
}

TEST_F(ImportDialogTest, ClosingIsRefusedWhileTheImportRuns)
{
    const QString csv = goodCsv();
    TFormImportCSV form;
    fill(form, csv, path("out.xml"));
    RecordingNotifier notifier;
    // Each flag starts at the value that fails its expectation, so a lambda that never ran cannot
    // pass.
    bool visibleAfterTries = false;
    bool closeEnabledDuring = true;
    bool openAfterImport = false;
    int modal = -1;
    QTimer::singleShot(0, [&] {
        // Runs while the import lets pending messages through.
        QMetaObject::invokeMethod(
            &form,
            [&] {
                closeEnabledDuring = Probe(form).CloseButton()->Enabled();
                // Three ways of closing are tried: Close(), Escape in the log, and a close event
                // like one a window manager sends. All three must be refused.
                form.Close();
                QTest::keyClick(Probe(form).Log(), Qt::Key_Escape);
                QCloseEvent windowManagerClose;
                QApplication::sendEvent(&form, &windowManagerClose);
                visibleAfterTries = form.isVisible();
            },
            Qt::QueuedConnection);
        Probe(form).BuildButton()->Click();
        // Runs only while the dialog is still open after the import.
        QTimer::singleShot(0, &form, [&] {
            openAfterImport = form.isVisible();
            QTest::keyClick(&form, Qt::Key_Escape);
        });
    });
    // Blocks until the final Escape ends the dialog.
    modal = form.ShowModal();

    EXPECT_FALSE(closeEnabledDuring);
    EXPECT_TRUE(visibleAfterTries);
    EXPECT_TRUE(openAfterImport) << "the refused closes must not end the dialog once the import is done";
    EXPECT_EQ(Probe(form).Log()->Lines().last(), "FINISH PROCESS SUCCESSFULLY.");
    EXPECT_EQ(modal, mrOk) << "Escape closes once the import is done";
}

TEST_F(ImportDialogTest, EscapeAndTheCloseButtonCancelADialogThatImportedNothing)
{
    // Runs once with Escape in the detail field and once with close(), using a new dialog each
    // time because the first one ends closed.
    for (bool escape : {true, false}) {
        TFormImportCSV form;
        QTimer::singleShot(0, [&] {
            if (escape)
                QTest::keyClick(Probe(form).DetailFile(), Qt::Key_Escape);
            else
                form.close();
        });
        // Nothing was imported, so both ways give mrCancel rather than mrOk.
        EXPECT_EQ(form.ShowModal(), mrCancel) << escape;
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(ImportDialogTest, AnExceptionOfTheImportStillGivesTheDialogBack)
{
    // Two names enable Build without a start line, so the click reaches RunImport.
    TThrowingImport form;
    Probe(form).DetailFile()->SetText("in.txt");
    Probe(form).ResultFile()->SetText(path("out.xml"));
    RecordingNotifier notifier;
    EXPECT_FALSE(Probe(form).BuildButton()->Click());

    // During the run, Build, Close and the pages were disabled and an override cursor was set;
    // afterwards all of them are restored.
    EXPECT_EQ(form.runningLook, QList<bool>({false, false, false, true}));
    // The exception's text is shown alone, without the "ERROR: " prefix that the missing-file
    // failure gets.
    EXPECT_EQ(notifier.texts(), QStringList({"The import broke down."}));
    EXPECT_TRUE(Probe(form).BuildButton()->Enabled());
    EXPECT_TRUE(Probe(form).CloseButton()->Enabled());
    EXPECT_TRUE(Probe(form).Pages()->Enabled());
    EXPECT_TRUE(Probe(form).SaveLogButton()->Enabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form.ResultFileName, "");
}

TEST_F(ImportDialogTest, SavedLogIsWindows1252WithCrLf)
{
    TFormImportCSV form;
    // The log lines are set directly; "Müller" and "€" test the encoding, and the empty line tests
    // the CRLF of a blank line.
    Probe(form).Log()->SetLines({"START PROCESS.", "", "Müller € 5", "FINISH PROCESS WITH ERROR!!!"});
    ScriptedFileChooser chooser;
    // The first click saves to "import"; the second is cancelled.
    chooser.answers << path("import") << "";
    // Enabled by hand, because a fresh dialog keeps Save log disabled until an import has run.
    Probe(form).SaveLogButton()->SetEnabled(true);
    Probe(form).SaveLogButton()->Click();

    ASSERT_EQ(chooser.requests.size(), 1);
    const TFileDialogOptions &save = chooser.requests[0].options;
    EXPECT_EQ(save.Title, "Save file as");
    EXPECT_EQ(save.Filter, "Log file (*.log)|*.LOG|Any file (*.*)|*.*");
    EXPECT_EQ(save.DefaultExt, "log");
    EXPECT_EQ(save.InitialDir, folder + "/");
    EXPECT_EQ(save.FileName, MainIniStorage().GetLogFileName());
    EXPECT_EQ(save.OverwriteQuestion, "") << "the log is replaced without a question";
    // DefaultExt "log" turns "import" into import.log, and every line, the last one included, ends
    // in CRLF.
    EXPECT_EQ(readFileOrMissing(path("import.log")),
              Windows1252::encode(
                  QStringLiteral("START PROCESS.\r\n\r\nMüller € 5\r\nFINISH PROCESS WITH ERROR!!!\r\n")));

    Probe(form).SaveLogButton()->Click();
    EXPECT_EQ(chooser.requests.size(), 2);
    // After the cancelled second save, the folder still holds only import.log.
    EXPECT_EQ(TestFiles::entriesOf(folder), QStringList({"import.log"})) << "a cancelled save writes nothing";
}

TEST_F(ImportDialogTest, AnEmptySeparatorTakesTheListSeparatorWithAMessage)
{
    // The current regional settings give ',' as the list separator; TearDown resets them.
    TRegionalSettings regional;
    regional.ListSeparator = u',';
    TRegionalSettings::SetCurrent(regional);
    TFormImportCSV form;
    // Shown and activated, so the focus moves below are real ones.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Probe(form).Separator()->setFocus();
    Probe(form).Separator()->SetText("");
    RecordingNotifier notifier;
    // Leaving the empty separator fills in ',' at once, but the message box appears only when
    // events are processed.
    Probe(form).StartRow()->setFocus();

    EXPECT_EQ(Probe(form).Separator()->Text(), ",");
    EXPECT_TRUE(notifier.shown.isEmpty()) << "the box waits until the focus has moved";
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.texts(), QStringList({"List separator not specified. List separator value as set in Regional "
                                             "Options in  the Control Panel is used."}));
    // After the message, the focus returns to the separator field.
    EXPECT_EQ(QApplication::focusWidget(), Probe(form).Separator());

    // Leaving the now filled separator again shows no further message.
    Probe(form).DetailFile()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(notifier.shown.size(), 1) << "a separator that is there asks nothing";
}

TEST_F(ImportDialogTest, EveryTextHasAWordInEveryLanguage)
{
    const QString words = QStringLiteral(BRENVIK_SOURCE_DIR "/data/lang/Brenviktool.txt");
    // Each dialog is built fresh by its factory. ShownWindowTexts gathers its texts, and
    // MissingDictionaryKeys lists those without an entry in the word list.
    for (const auto &make : std::vector<std::function<std::unique_ptr<QWidget>()>>{
             [] { return std::make_unique<TFormImportCPA>(); }, [] { return std::make_unique<TFormImportCSV>(); }}) {
        const QList<TWindowText> texts = ShownWindowTexts(make);
        ASSERT_FALSE(texts.isEmpty());
        const QStringList missing = MissingDictionaryKeys(texts, words, 3);
        EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
    }
}

TEST_F(ImportDialogTest, TabWalksTheSettingsInReadingOrder)
{
    TFormImportCSV form;
    fill(form, "in.csv", "out.xml");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Starts in the detail field, so the first Tab should land on its browse button.
    Probe(form).DetailFile()->setFocus();
    QStringList walked;
    // Seven presses cover every settings control plus Build and Close; an empty name is recorded
    // when nothing has focus.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(walked, QStringList({"btnDetailFileName", "edtResultFileName", "btnResultFileName", "edtCSVSeparator",
                                   "edtDetailStartRow", "btnBuild", "btnClose"}));
}

TEST_F(ImportDialogTest, AResultNameGetsTheExtensionAndTheDefaultFolder)
{
    // ".xml" is added only when the name has no extension, so ".XML" and ".txt" stay. Relative
    // names, with or without a subfolder, get the default folder in front. A name already inside
    // that folder is kept as it is, and an empty default folder leaves the name bare.
    struct Case {
        QString typed;
        QString defaultFolder;
        QString completed;
    } cases[] = {
        {"batch", folder + "/", folder + "/batch.xml"},
        {"batch.XML", folder + "/", folder + "/batch.XML"},
        {"notes.txt", folder + "/", folder + "/notes.txt"},
        {"sub/batch", folder + "/", folder + "/sub/batch.xml"},
        {folder + "/elsewhere/batch", folder + "/", folder + "/elsewhere/batch.xml"},
        {"batch", "", "batch.xml"},
    };
    // Shared by all rounds; it takes each round's missing-file error box.
    RecordingNotifier notifier;
    for (const Case &c : cases) {
        // Set for each round before that round's dialog is made.
        MainIniStorage().DefDir = c.defaultFolder;
        TFormImportCSV form;
        // The detail file is missing, so the import fails, but only after the name is completed;
        // the log line at index 2 shows the import ran.
        fill(form, path("missing.csv"), c.typed);
        Probe(form).BuildButton()->Click();
        EXPECT_EQ(Probe(form).ResultFile()->Text(), c.completed) << c.typed.toStdString();
        EXPECT_EQ(Probe(form).Log()->Lines().value(2),
                  QStringLiteral("Start create detail part of XML from file %1.").arg(path("missing.csv")))
            << "the import ran";
    }
}
