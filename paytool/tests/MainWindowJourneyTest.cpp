// The user's whole journey through the payment tool, as one person at one
// machine goes it: the first start on a fresh setup, a batch typed in, saved,
// reopened, exported, imported, previewed, a live-update check against a
// local server, and the next start with the layout of the last one. The real
// program body runs with its real main window, driven by keys and the mouse;
// file dialogs answer through the file chooser, messages are recorded, the
// shell is a recording handler. Peers are real: xmllint, a second running
// copy of this program, the built update client and python3's HTTP server.

#include "FormMain.h"

#include "BatchGridLists.h"
#include "ClientDefaultSettings.h"
#include "Clock.h"
#include "FeeData.h"
#include "FormDepositAccountsProbe.h"
#include "FormImportCSVProbe.h"
#include "FormLiveUpdateProbe.h"
#include "FormMainProbe.h"
#include "IniFile.h"
#include "MainDocument.h"
#include "MainIniStorage.h"
#include "Payment.h"
#include "PaytoolFixtures.h"
#include "ProgramBody.h"
#include "ProgramGlobals.h"
#include "RecordingNotifier.h"
#include "RegionalSettings.h"
#include "ScriptedFileChooser.h"
#include "ShellOpen.h"
#include "ShortDateText.h"
#include "SyncFeeList.h"
#include "TApplication.h"
#include "TDLColumn.h"
#include "Te3_CheckBox.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_ListBox.h"
#include "Te3_PageControl.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
#include "Te3_SpeedButton.h"
#include "Te3_TabSheet.h"
#include "TestEnvironment.h"
#include "TestFiles.h"
#include "TestPeers.h"
#include "TFormDepositAccounts.h"
#include "TFormImportCSV.h"
#include "TFormLiveUpdate.h"
#include "TMenuItem.h"
#include "TPageTabBar.h"
#include "TSplitter.h"
#include "TStatusBar.h"
#include "Windows1252.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace PaytoolFixtures;

namespace {

// The answers of the save question.
constexpr int AnswerNo = 1;
constexpr int AnswerCancel = 2;

const QString Sender = QStringLiteral("Journey Sender Ltd");
const QString Title = QStringLiteral("Ostrand Online Brenvik Tool");
const QString PatentNumber = QStringLiteral("JQ1234567");
const QString PctNumber = QStringLiteral("PCT/JP2004/123456");

// The shown main window of this program, if any.
TFormMain *shownMainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TFormMain *>(window); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// Makes `window` the active one, as a person's click into it does, so that
// its shortcuts reach it.
void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 2000)) << window->objectName().toStdString();
}

// Presses `keys` where the focus is in `window`.
void press(QWidget *window, const QKeySequence &keys)
{
    activate(window);
    QWidget *focus = window->focusWidget() ? window->focusWidget() : window;
    QTest::keySequence(focus, keys);
}

// A press and release of the left button at `at` (default: the middle) in
// `widget`, whose window is made the active one first, as the press of a
// person's mouse does; a pop-up menu stays the pop-up it is.
void click(QWidget *widget, const QPoint &at = QPoint())
{
    QWidget *window = widget->window();
    if (window->windowType() != Qt::Popup && QApplication::activeWindow() != window)
        activate(window);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// Replaces the text of an edit as typed: a click into it, Ctrl+A, the keys.
void typeInto(QWidget *edit, const QString &text)
{
    click(edit);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Runs `work` on the modal window named `name` as soon as it is up and
// active, while `open` runs or, when the window comes from a queued call,
// after it.
// Answers whether the window came.
bool onModal(const QString &name, const std::function<void(QWidget &)> &work, const std::function<void()> &open = {})
{
    bool came = false;
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (came || !modal || !modal->isVisible() || modal->objectName() != name)
            return;
        came = true;
        // A dialog meets the person at its first activation, as it appears.
        activate(modal);
        work(*modal);
        done = true;
    });
    poll.start();
    if (open)
        open();
    WaitUntil([&done] { return done; }, 20000);
    return came;
}

// The objectNames of the modal windows that came up while `work` ran; each
// is closed at once.
QStringList modalsDuring(const std::function<void()> &work)
{
    QStringList shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown.append(modal->objectName());
            modal->close();
        }
    });
    poll.start();
    work();
    QTest::qWait(100);
    return shown;
}

// Chooses `item` of the main menu `top` with the mouse.
void chooseMenu(TFormMain *form, TMenuItem *top, TMenuItem *item)
{
    activate(form);
    auto *bar = form->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    QAction *barItem = nullptr;
    for (QAction *action : bar->actions()) {
        if (action->text() == top->text())
            barItem = action;
    }
    ASSERT_NE(barItem, nullptr) << top->text().toStdString();
    click(bar, bar->actionGeometry(barItem).center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->actions().contains(item));
    click(menu, menu->actionGeometry(item).center());
}

// A press on the picture of fee grid row `feeRow`: selects or clears it.
void clickFee(TFormMain *form, int feeRow)
{
    Te3_DLDrawGrid *grid = TFormMainProbe(*form).DetailFees();
    click(grid->viewport(), grid->CellRect(0, feeRow + 1).center());
}

void clickTab(TFormMain *form, Te3_TabSheet *page)
{
    TPageTabBar *bar = TFormMainProbe(*form).Pages()->TabBar();
    for (int index = 0; index < bar->count(); ++index) {
        if (bar->tabText(index) == page->Caption()) {
            click(bar, bar->tabRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no tab " << page->Caption().toStdString();
}

// Shows the payment `index` of the document by a click on its row.
void clickPayment(TFormMain *form, int index)
{
    Te3_DLDrawGrid *grid = TFormMainProbe(*form).MainFees();
    const int row = form->PaymentList().IndexOfPaymentId(form->Document().GetPayment(index)->Id) + grid->FixedRows();
    click(grid->viewport(), grid->CellRect(0, row).center());
}

int paymentIndex(const TMainDocument &document, const QString &appNumber)
{
    for (int index = 0; index < document.PaymentCount(); ++index) {
        if (document.GetPayment(index)->AppNumber == appNumber)
            return index;
    }
    return -1;
}

// The total line for `count` fees of `amount` (written with a point and
// grouped by thousands in the regional separators).
QString totalLine(int count, const char *amount)
{
    const TRegionalSettings &regional = TRegionalSettings::Current();
    QString text = QString::fromLatin1(amount);
    text.replace(u',', u'\x01').replace(u'.', regional.DecimalSeparator).replace(u'\x01', regional.ThousandSeparator);
    return QStringLiteral("Total:          (%1 fees) %2 \u20AC").arg(count).arg(text);
}

// What a payment holds, in one line per payment, for comparing batches.
QStringList digest(const TMainDocument &document)
{
    QStringList lines;
    for (const auto &payment : document.Payments) {
        QStringList fees;
        for (int index = 0; index < payment->Fees.Count(); ++index) {
            const TFeeData *fee = payment->Fees.Items(index);
            if (fee->Selected())
                fees.append(QStringLiteral("%1 %2x%3").arg(fee->FeeId(), fee->Amount().ToShortText(u'.')).arg(fee->Quantity));
        }
        QStringList states = selectedStates(*payment);
        states.sort();
        lines.append(QStringList({payment->AppNumber, payment->PatentNumber, payment->OwnerName, fees.join(u','),
                                  states.join(u',')})
                         .join(u'|'));
    }
    lines.sort();
    return lines;
}

// The second running copy: the program started on the same setup opens
// `batchFile` through its Open command and writes what it showed to
// standard output, one "MESSAGE <text>" line per message and "DOCUMENT open"
// or "DOCUMENT none".
int runSecondCopy(const QString &programFile, const QString &batchFile)
{
    SetProgramFileNameForTesting(programFile);
    RecordingNotifier notifier;
    ScriptedFileChooser files;
    files.answers = {batchFile};
    QString document = QStringLiteral("missing");
    QTimer::singleShot(0, [&document] {
        TFormMain *form = shownMainWindow();
        if (!form)
            return QApplication::exit(3);
        form->SkipFirstActivation();
        press(form, QKeySequence(Qt::CTRL | Qt::Key_O));
        document = form->Model().EditState() == esNoDocument ? QStringLiteral("none") : QStringLiteral("open");
        form->close();
    });
    QTimer::singleShot(60000, [] { QApplication::exit(2); });
    const int exitCode = RunProgramBody({});
    for (const QString &text : notifier.texts())
        std::printf("MESSAGE %s\n", text.toUtf8().constData());
    std::printf("DOCUMENT %s\n", document.toUtf8().constData());
    std::fflush(stdout);
    return exitCode;
}

// Standard error of this process, and so of the programs it starts with
// forwarded channels, goes to a file while it lives.
class StandardErrorCapture
{
public:
    explicit StandardErrorCapture(const QString &file)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

private:
    int m_saved;
};

// A fresh setup: a program folder of its own laid out as the build's (the
// installed data files linked, the settings defaults and the update client
// copied) and common folders of a user who never ran the program.
class MainWindowJourneyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        programDir = TestEnvironment::freshDir(QStringLiteral("program"));
        qputenv("BRENVIK_COMMON_APPDATA", TestEnvironment::freshDir(QStringLiteral("appdata")).toLocal8Bit());
        qputenv("BRENVIK_COMMON_DOCUMENTS", TestEnvironment::freshDir(QStringLiteral("documents")).toLocal8Bit());
        const QDir built(QStringLiteral(BRENVIK_PROGRAM_DIR));
        for (const QFileInfo &entry : built.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = programDir + u'/' + entry.fileName();
            if (entry.fileName() == QLatin1String("Brenviktool"))
                continue;
            if (entry.isDir() || entry.suffix() == QLatin1String("lgf")) {
                ASSERT_TRUE(QFile::link(entry.absoluteFilePath(), target)) << target.toStdString();
            } else if (entry.suffix() == QLatin1String("ini") || entry.fileName() == QLatin1String("LUBrenviktool")) {
                ASSERT_TRUE(QFile::copy(entry.absoluteFilePath(), target)) << target.toStdString();
            }
        }
        // Only the program's name counts: this test is the program.
        TestFiles::writeFile(programDir + QStringLiteral("/Brenviktool"), QByteArray());
        SetProgramFileNameForTesting(programDir + QStringLiteral("/Brenviktool"));
        ShellOpen::setHandler([this](const QUrl &url) {
            opened.append(url);
            openedPage = QString::fromUtf8(TestFiles::readFileOrMissing(url.toLocalFile()));
            return true;
        });
    }
    void TearDown() override
    {
        ShellOpen::setHandler({});
        qunsetenv("BRENVIK_MESSAGE_TRANSCRIPT");
        SetProgramFileNameForTesting(QString());
        TestEnvironment::install();
    }

    // Runs the program body with `steps` driving its window from inside its
    // message loop; the window is closed afterwards if the steps left it open.
    void runProgram(const std::function<void()> &steps)
    {
        // A step that hangs (a window nobody closes) ends the run with its
        // name instead of at the test's time limit.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            std::fprintf(stderr, "The journey hangs in step %s\n", currentStep);
            std::fflush(stderr);
            std::_Exit(1);
        });
        watchdog.start(150000);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (!WaitUntil([] { return shownMainWindow() != nullptr; }, 10000)) {
                ADD_FAILURE() << "no main window";
                QApplication::exit(1);
                return;
            }
            try {
                steps();
            } catch (const std::exception &error) {
                ADD_FAILURE() << "raised: " << error.what();
            }
            ran = true;
            if (TFormMain *form = shownMainWindow()) {
                notifier.setAnswer(AnswerNo);
                form->close();
            }
        });
        EXPECT_EQ(RunProgramBody({}), 0);
        EXPECT_TRUE(ran);
    }

    TFormMain *window()
    {
        TFormMain *form = shownMainWindow();
        EXPECT_NE(form, nullptr);
        return form;
    }

    // 1. Global Settings opens by itself; a sender and an account are entered.
    void firstStart()
    {
        const bool came = onModal(QStringLiteral("FormDepositAccounts"), [](QWidget &modal) {
            auto &dialog = dynamic_cast<TFormDepositAccounts &>(modal);
            typeInto(Probe(dialog).Sender(), Sender);
            click(Probe(dialog).AddAccountButton());
            typeInto(Probe(dialog).AccountNumber(), QStringLiteral("28000001"));
            typeInto(Probe(dialog).AccountHolder(), QStringLiteral("First Holder"));
            click(Probe(dialog).SaveAccountButton());
            EXPECT_EQ(Probe(dialog).Accounts()->Items(), QStringList({QStringLiteral("28000001 First Holder")}));
            click(Probe(dialog).OKButton());
        });
        ASSERT_TRUE(came) << "Global Settings did not open by itself";
        TFormMain *form = window();
        ASSERT_NE(form, nullptr);
        const TFormMainProbe probe(*form);
        EXPECT_EQ(probe.StatusBar()->PanelText(), QStringLiteral("User mode"));
        EXPECT_EQ(form->Caption(), Title);
        EXPECT_EQ(probe.Sender()->Text(), Sender);
        const TIniFile ini(MainIniStorage().IniFileName);
        EXPECT_EQ(ini.ReadString(QStringLiteral("DepAccSettings"), QStringLiteral("SenderName"), QString()), Sender);
        EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    }

    // 2. Ctrl+N: a new batch on the template in force.
    void newBatch()
    {
        TFormMain *form = window();
        const TFormMainProbe probe(*form);
        press(form, QKeySequence(Qt::CTRL | Qt::Key_N));
        EXPECT_EQ(form->Caption(), QStringLiteral("New document - ") + Title);
        EXPECT_EQ(QFileInfo(form->Document().GetTemplateFile()).fileName(), QStringLiteral("20260101_t.xml"));
        EXPECT_EQ(form->Document().PaymentCount(), 1);
        EXPECT_TRUE(probe.JQButton()->Checked());
        EXPECT_EQ(probe.Accounts()->Text(), QStringLiteral("28000001 First Holder"));
        EXPECT_FALSE(probe.UPPButton()->isEnabled());
    }

    // 3. A JQ payment with three fees, the designation fee for three selected
    // states (one the CH/LI group), and a PCT payment whose amount is edited.
    void enterPayments()
    {
        TFormMain *form = window();
        const TFormMainProbe probe(*form);
        jqNumber = validJQ(QStringLiteral("12345678"));
        probe.AppNumber()->setFocus();
        probe.AppNumber()->setCursorPosition(2);
        QTest::keyClicks(probe.AppNumber(), jqNumber.mid(2).remove(u'.'));
        EXPECT_EQ(probe.AppNumber()->Text(), jqNumber);
        typeInto(probe.Applicant(), QStringLiteral("First Owner"));
        for (const int row : {OnlineFiling, SearchFee, DesignationFee})
            clickFee(form, row);
        TSyncFeeList &fees = form->FeeList().View();
        for (const int row : {OnlineFiling, SearchFee, DesignationFee})
            EXPECT_TRUE(fees.Items(row)->Selected()) << row;
        ASSERT_TRUE(probe.StatesPage()->TabVisible());
        clickTab(form, probe.StatesPage());
        ASSERT_EQ(probe.Pages()->ActivePage(), probe.StatesPage());
        click(probe.SelectedStates(), QPoint(6, probe.SelectedStates()->height() / 2));
        ASSERT_TRUE(probe.SelectedStates()->Checked());
        for (const char *state : {"AT", "CH/LI", "DE"}) {
            const int line = form->StateLineIndex(QString::fromLatin1(state));
            ASSERT_GE(line, 0) << state;
            Te3_CheckBox *box = probe.StatesBox()->GetCheckBox(line);
            ASSERT_NE(box, nullptr) << state;
            click(box, QPoint(6, box->height() / 2));
            EXPECT_TRUE(probe.StatesBox()->GetChecked(line)) << state;
        }
        EXPECT_EQ(probe.StatesCount()->GetCaption(), QStringLiteral("3 selected."));
        EXPECT_EQ(fees.Items(DesignationFee)->Quantity, 3);

        press(form, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
        ASSERT_EQ(form->Document().PaymentCount(), 2);
        EXPECT_TRUE(form->Model().NewPayment());
        click(probe.PCTButton(), QPoint(6, probe.PCTButton()->height() / 2));
        ASSERT_TRUE(probe.PCTButton()->Checked());
        probe.AppNumber()->setFocus();
        probe.AppNumber()->setCursorPosition(4);
        // Typed key by key, with the window's queued work between the keys:
        // the year decides the serial's length while typing.
        QTest::keyClicks(probe.AppNumber(), QStringLiteral("JP2004123456"), {}, 1);
        EXPECT_EQ(probe.AppNumber()->EditText(), QStringLiteral("PCT/JP 2004/123456"));
        typeInto(probe.Applicant(), QStringLiteral("Second Owner"));
        EXPECT_EQ(probe.Pages()->ActivePage(), probe.FeesPage());
        // The search fee: its code is the only one of its kind, so that the
        // file keeps which fee it is (of two fees sharing a code, the file's
        // amount picks the nearest, and an edited one may come back as the other).
        clickFee(form, SearchFee);
        ASSERT_TRUE(fees.Items(SearchFee)->Selected());
        Te3_DLDrawGrid *grid = probe.DetailFees();
        // A click on the amount of a selected fee in the row the grid's
        // editors are on opens its editor; the first click there moves them.
        click(grid->viewport(), grid->CellRect(3, SearchFee + 1).center());
        QWidget *editor = grid->Columns().GetColumn(3)->Editor();
        if (!editor || !editor->isVisible()) {
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            click(grid->viewport(), grid->CellRect(3, SearchFee + 1).center());
            editor = grid->Columns().GetColumn(3)->Editor();
        }
        ASSERT_TRUE(editor && editor->isVisible()) << "no amount editor";
        const QChar point = TRegionalSettings::Current().DecimalSeparator;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("1450") + point + QStringLiteral("25"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(fees.Items(SearchFee)->Amount(), money("1450.25"));
        EXPECT_FALSE(probe.UPPButton()->isEnabled());
    }

    // 4. Each payment shows its count of fees and their sum.
    void checkTotals()
    {
        TFormMain *form = window();
        const TFormMainProbe probe(*form);
        const int jq = paymentIndex(form->Document(), jqNumber);
        ASSERT_GE(jq, 0);
        // Moving to it commits the payment being entered. 137.50 + 1520 + 3 × 132.25:
        clickPayment(form, jq);
        EXPECT_EQ(probe.AppNumber()->Text(), jqNumber);
        EXPECT_EQ(probe.TotalValue()->GetCaption(), totalLine(3, "2,054.25"));
        const int pct = paymentIndex(form->Document(), PctNumber);
        ASSERT_GE(pct, 0) << digest(form->Document()).join(u'\n').toStdString();
        clickPayment(form, pct);
        EXPECT_EQ(probe.AppNumber()->EditText(), QStringLiteral("PCT/JP 2004/123456"));
        EXPECT_EQ(probe.TotalValue()->GetCaption(), totalLine(1, "1,450.25"));
        EXPECT_FALSE(probe.UPPButton()->isEnabled());
    }

    // 5. Ctrl+S under today's name in the default folder; xmllint finds it valid.
    void saveBatch()
    {
        TFormMain *form = window();
        const QString defaultDir = MainIniStorage().GetDefaultDir();
        batchFile = defaultDir + Clock::today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
        files.requests.clear();
        files.answers = {batchFile};
        press(form, QKeySequence(Qt::CTRL | Qt::Key_S));
        ASSERT_EQ(files.requests.size(), 1);
        EXPECT_EQ(files.requests[0].kind, ScriptedFileChooser::Kind::Save);
        EXPECT_EQ(files.requests[0].options.FileName, QFileInfo(batchFile).fileName());
        EXPECT_EQ(QDir(files.requests[0].options.InitialDir), QDir(defaultDir));
        ASSERT_TRUE(QFileInfo(batchFile).isFile());
        EXPECT_FALSE(form->Model().Modified());
        EXPECT_EQ(form->Caption(), batchFile + QStringLiteral(" - ") + Title);
        EXPECT_TRUE(xmllintValid(batchFile, programDir + QStringLiteral("/dtd")));
        savedBatch = digest(form->Document());
        EXPECT_EQ(savedBatch,
                  QStringList({jqNumber + QStringLiteral("||First Owner|001 137.5x1,002 1520x1,005 132.25x3|AT,CH,DE,LI"),
                               PctNumber + QStringLiteral("||Second Owner|002 1450.25x1|")}));
        EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    }

    // 6. Ctrl+O reopens the batch as saved; a second copy finds it locked.
    void reopenBatch()
    {
        TFormMain *form = window();
        files.requests.clear();
        files.answers = {batchFile};
        press(form, QKeySequence(Qt::CTRL | Qt::Key_O));
        ASSERT_EQ(files.requests.size(), 1);
        EXPECT_EQ(files.requests[0].kind, ScriptedFileChooser::Kind::Open);
        EXPECT_EQ(form->Document().FileName, batchFile);
        EXPECT_EQ(form->Model().EditState(), esBrowsing);
        EXPECT_EQ(digest(form->Document()), savedBatch);
        EXPECT_EQ(digest(form->Document()).value(0).section(u'|', 4), QStringLiteral("AT,CH,DE,LI"));
        ASSERT_NO_FATAL_FAILURE(checkTotals());
        EXPECT_FALSE(form->Model().Modified());

        QProcess copy;
        copy.setProcessChannelMode(QProcess::SeparateChannels);
        copy.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--second-copy"), programDir + QStringLiteral("/Brenviktool"), batchFile});
        ASSERT_TRUE(copy.waitForFinished(60000));
        const QString output = QString::fromUtf8(copy.readAllStandardOutput());
        EXPECT_EQ(copy.exitCode(), 0) << copy.readAllStandardError().toStdString();
        EXPECT_EQ(output.split(u'\n', Qt::SkipEmptyParts),
                  QStringList({QStringLiteral("MESSAGE File \"%1\" is locked for editing by another user.").arg(batchFile),
                               QStringLiteral("DOCUMENT none")}));
        // This copy still holds its batch.
        EXPECT_EQ(form->Document().FileName, batchFile);
        EXPECT_EQ(form->Model().EditState(), esBrowsing);
    }

    // Ctrl+I with `csv` into `result`: the import dialog filled in and run.
    void importCsv(const QString &csv, const QString &result)
    {
        TFormMain *form = window();
        const bool came = onModal(
            QStringLiteral("FormImportCSV"),
            [&](QWidget &modal) {
                auto &dialog = dynamic_cast<TFormImportCSV &>(modal);
                typeInto(Probe(dialog).DetailFile(), csv);
                typeInto(Probe(dialog).ResultFile(), result);
                typeInto(Probe(dialog).StartRow(), QStringLiteral("2"));
                click(Probe(dialog).BuildButton());
                click(Probe(dialog).CloseButton());
            },
            [form] { press(form, QKeySequence(Qt::CTRL | Qt::Key_I)); });
        ASSERT_TRUE(came);
        EXPECT_EQ(form->Document().FileName, result);
        EXPECT_EQ(form->Model().EditState(), esBrowsing);
    }

    // 7. Ctrl+E exports; Ctrl+I imports the export as the same batch, and
    // again with a UP row; a fee is added to that payment and the batch saved.
    void exportAndImport()
    {
        TFormMain *form = window();
        const TFormMainProbe probe(*form);
        const QString defaultDir = MainIniStorage().GetDefaultDir();
        const QString csv = defaultDir + QStringLiteral("journey.csv");
        files.requests.clear();
        files.answers = {csv};
        notifier.shown.clear();
        press(form, QKeySequence(Qt::CTRL | Qt::Key_E));
        EXPECT_EQ(notifier.texts(), QStringList({QStringLiteral("Export complete.")}));
        ASSERT_TRUE(QFileInfo(csv).isFile());
        EXPECT_EQ(form->Document().FileName, batchFile);
        EXPECT_FALSE(form->Model().Modified());

        notifier.shown.clear();
        ASSERT_NO_FATAL_FAILURE(importCsv(csv, defaultDir + QStringLiteral("imported.xml")));
        EXPECT_EQ(digest(form->Document()), savedBatch);
        ASSERT_NO_FATAL_FAILURE(checkTotals());

        // A UP row in the exporter's own form, as many columns as its header.
        const QByteArray exported = TestFiles::readFile(csv);
        const qsizetype columns = exported.left(exported.indexOf("\r\n")).count(';') + 1;
        upNumber = validJQ(QStringLiteral("23456789"));
        const QString row = QStringLiteral("UP;%1;%2;R-UP;\"Third Owner\";;001;137.5;1;137.5").arg(upNumber, PatentNumber)
                            + QString(columns - 10, u';') + QStringLiteral("\r\n");
        const QString withUp = defaultDir + QStringLiteral("journey-up.csv");
        TestFiles::writeFile(withUp, exported + Windows1252::encode(row));
        upBatchFile = defaultDir + QStringLiteral("imported-up.xml");
        ASSERT_NO_FATAL_FAILURE(importCsv(withUp, upBatchFile));
        ASSERT_EQ(form->Document().PaymentCount(), 3);
        const int up = paymentIndex(form->Document(), upNumber);
        ASSERT_GE(up, 0);
        clickPayment(form, up);
        EXPECT_TRUE(probe.UPPButton()->Checked());
        EXPECT_FALSE(probe.UPPButton()->isEnabled());
        EXPECT_EQ(probe.PatentNumber()->Text(), PatentNumber);
        EXPECT_EQ(probe.Applicant()->Text(), QStringLiteral("Third Owner"));

        clickFee(form, SearchFee);
        EXPECT_TRUE(form->FeeList().View().Items(SearchFee)->Selected());
        EXPECT_EQ(probe.TotalValue()->GetCaption(), totalLine(2, "1,657.50"));
        files.requests.clear();
        press(form, QKeySequence(Qt::CTRL | Qt::Key_S));
        EXPECT_TRUE(files.requests.isEmpty());
        EXPECT_FALSE(form->Model().Modified());
        EXPECT_TRUE(xmllintValid(upBatchFile, programDir + QStringLiteral("/dtd")));
        const QStringList saved = digest(form->Document());
        EXPECT_TRUE(saved.contains(QStringLiteral("%1|%2|Third Owner|001 137.5x1,002 1520x1|").arg(upNumber, PatentNumber)))
            << saved.join(u'\n').toStdString();
        EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    }

    // 8. Ctrl+P hands the page to the shell; the unsaved batch stays unsaved.
    void printPreview()
    {
        TFormMain *form = window();
        const TFormMainProbe probe(*form);
        typeInto(probe.BatchRefNumber(), QStringLiteral("JOURNEY-8"));
        ASSERT_TRUE(form->Model().Modified());
        const QByteArray before = TestFiles::readFile(upBatchFile);
        opened.clear();
        press(form, QKeySequence(Qt::CTRL | Qt::Key_P));
        ASSERT_EQ(opened.size(), 1) << notifier.texts().join(u'\n').toStdString();
        EXPECT_TRUE(opened[0].toLocalFile().endsWith(QStringLiteral(".html")));
        for (const QString &text :
             {Sender, jqNumber, PctNumber, upNumber, QStringLiteral("Filing fee - online filing"),
              QStringLiteral("Search fee"), QStringLiteral("Designation fee for each designated state")})
            EXPECT_TRUE(openedPage.contains(text)) << text.toStdString();
        EXPECT_TRUE(form->Model().Modified());
        EXPECT_EQ(form->Caption(), upBatchFile + QStringLiteral(" - ") + Title);
        EXPECT_EQ(TestFiles::readFile(upBatchFile), before);
    }

    // 9. Live Update closes the batch, asking only about unsaved changes; Check
    // Now runs the update client against a local server with nothing new.
    void liveUpdate()
    {
        TFormMain *form = window();
        const TFormMainProbe probe(*form);
        notifier.shown.clear();
        notifier.setAnswer(AnswerCancel);
        const QStringList cancelled =
            modalsDuring([form, &probe] { chooseMenu(form, probe.ToolsMenu(), probe.LiveUpdateItem()); });
        EXPECT_TRUE(cancelled.isEmpty()) << cancelled.join(u' ').toStdString();
        EXPECT_EQ(notifier.texts(), QStringList({QStringLiteral("Save changes to %1 document?").arg(upBatchFile)}));
        EXPECT_EQ(form->Model().EditState(), esBrowsing);
        press(form, QKeySequence(Qt::CTRL | Qt::Key_S));
        ASSERT_FALSE(form->Model().Modified());

        const QString origin = TestEnvironment::freshDir(QStringLiteral("origin"));
        TestFiles::writeFile(origin + QStringLiteral("/def.xml"),
                             "<?xml version=\"1.0\"?>\n<software-update-item version=\"2\"><installations/><patches/>"
                             "<maintenance-data-updates/></software-update-item>");
        const std::unique_ptr<PeerProcess> server = StartHttpServer(origin);
        ASSERT_TRUE(server->Started());
        // The server list is the update client's, as its installation wrote it.
        const QString url = QStringLiteral("http://127.0.0.1:%1/def.xml").arg(server->port());
        ASSERT_TRUE(TClientDefaultSettings::CreateSettingsFile(UpdateClientIniFileName(), MainIniStorage().MainDir));
        TIniFile(UpdateClientIniFileName()).WriteString(QStringLiteral("Live Update URLs"), QStringLiteral("URL1"), url);
        const QString transcript = TestEnvironment::freshDir(QStringLiteral("client")) + QStringLiteral("/stderr.txt");
        // The client writes its messages to standard error instead of
        // waiting on a box nobody sees.
        qputenv("BRENVIK_MESSAGE_TRANSCRIPT", "1");
        notifier.shown.clear();
        QString lastUpdate;
        const bool came = onModal(
            QStringLiteral("FormLiveUpdate"),
            [&](QWidget &modal) {
                auto &dialog = dynamic_cast<TFormLiveUpdate &>(modal);
                EXPECT_EQ(Probe(dialog).Server()->Text(), url);
                {
                    const StandardErrorCapture capture(transcript);
                    click(Probe(dialog).CheckNowButton());
                }
                lastUpdate = Probe(dialog).LastUpdate()->GetCaption();
                click(Probe(dialog).CancelButton());
            },
            [form, &probe] { chooseMenu(form, probe.ToolsMenu(), probe.LiveUpdateItem()); });
        qunsetenv("BRENVIK_MESSAGE_TRANSCRIPT");
        ASSERT_TRUE(came);
        EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
        EXPECT_EQ(form->Model().EditState(), esNoDocument);
        EXPECT_EQ(form->Caption(), Title);
        const QString said = QString::fromUtf8(TestFiles::readFileOrMissing(transcript));
        EXPECT_TRUE(said.contains(QStringLiteral(": There are no new updates on the server.\n"))) << said.toStdString();
        EXPECT_EQ(lastUpdate, QStringLiteral("Last update: ") + ShortDateText(Clock::today()));
        EXPECT_EQ(MainIniStorage().LastUpdate, Clock::today());

        // The closed batch gave up its lock; its file holds what was saved.
        TMainDocument reread(QString(), QDir(MainIniStorage().TemplateDir).filePath(QStringLiteral("20260101_t.xml")));
        reread.LoadFromFile(upBatchFile);
        EXPECT_EQ(reread.PaymentReference, QStringLiteral("JOURNEY-8"));
        EXPECT_EQ(reread.SenderName, Sender);
        QStringList expected = savedBatch;
        expected << QStringLiteral("%1|%2|Third Owner|001 137.5x1,002 1520x1|").arg(upNumber, PatentNumber);
        expected.sort();
        EXPECT_EQ(digest(reread), expected);
    }

    // 10. A layout of the user's own, then Exit.
    void exitWithLayout()
    {
        TFormMain *form = window();
        ASSERT_NE(form, nullptr);
        const TFormMainProbe probe(*form);
        // The grids take the mouse with a batch open.
        files.answers = {batchFile};
        press(form, QKeySequence(Qt::CTRL | Qt::Key_O));
        ASSERT_EQ(form->Model().EditState(), esBrowsing);
        form->setGeometry(QRect(30, 40, 1111, 707));
        QApplication::processEvents();
        // The splitter dragged 60 pixels to the right.
        panelWidth = probe.MainFeesPanel()->width() + 60;
        drag(probe.Splitter(), probe.Splitter()->rect().center(), 60);
        EXPECT_EQ(probe.MainFeesPanel()->width(), panelWidth);
        // A column border dragged in each grid.
        for (Te3_DLDrawGrid *grid : {probe.MainFees(), probe.DetailFees()}) {
            const int column = grid == probe.MainFees() ? 0 : 2;
            const int before = grid->ColWidths(column);
            const QRect title = grid->CellRect(column, 0);
            drag(grid->viewport(), QPoint(title.left() + before, title.center().y()), 25);
            EXPECT_EQ(grid->ColWidths(column), before + 25) << grid->objectName().toStdString();
        }
        columnWidths = layoutColumnWidths(form);
        notifier.shown.clear();
        chooseMenu(form, probe.FileMenu(), probe.ExitItem());
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join(u'\n').toStdString();
    }

    // A press in `widget` at `from`, a move `dx` to the right, the release.
    static void drag(QWidget *widget, const QPoint &from, int dx)
    {
        const QPoint to = from + QPoint(dx, 0);
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    static QList<int> layoutColumnWidths(const TFormMain *form)
    {
        const TFormMainProbe probe(*form);
        QList<int> widths;
        for (const Te3_DLDrawGrid *grid : {probe.MainFees(), probe.DetailFees()}) {
            for (int column = 0; column < grid->ColCount(); ++column)
                widths.append(grid->ColWidths(column));
        }
        return widths;
    }

    // 10. The next start comes back with that layout.
    void nextStart()
    {
        TFormMain *form = window();
        ASSERT_NE(form, nullptr);
        const TFormMainProbe probe(*form);
        EXPECT_EQ(form->normalGeometry(), QRect(30, 40, 1111, 707));
        EXPECT_EQ(probe.MainFeesPanel()->width(), panelWidth);
        // Every column exactly as it was dragged.
        EXPECT_EQ(layoutColumnWidths(form), columnWidths);
        // Nothing asks for settings any more.
        EXPECT_TRUE(modalsDuring([] { QTest::qWait(200); }).isEmpty());
        EXPECT_EQ(probe.Sender()->Text(), Sender);
    }

    QString programDir;
    RecordingNotifier notifier;
    ScriptedFileChooser files;
    QList<QUrl> opened;
    QString openedPage;
    QString jqNumber, upNumber;
    QString batchFile, upBatchFile;
    QStringList savedBatch;
    int panelWidth = 0;
    QList<int> columnWidths;
    const char *currentStep = "";
};

} // namespace

TEST_F(MainWindowJourneyTest, FromTheFirstStartToTheNextStart)
{
    // The steps named through this test, which may reach the fixture's own.
    using Journey = std::remove_reference_t<decltype(*this)>;
    using Step = void (Journey::*)();
    const std::pair<const char *, Step> firstRun[] = {
        {"1. first start", &Journey::firstStart},
        {"2. new batch", &Journey::newBatch},
        {"3. payments entered", &Journey::enterPayments},
        {"4. totals", &Journey::checkTotals},
        {"5. save", &Journey::saveBatch},
        {"6. reopen and a second copy", &Journey::reopenBatch},
        {"7. export and import", &Journey::exportAndImport},
        {"8. print preview", &Journey::printPreview},
        {"9. live update", &Journey::liveUpdate},
        {"10. layout and exit", &Journey::exitWithLayout},
    };
    runProgram([&] {
        for (const auto &[name, step] : firstRun) {
            SCOPED_TRACE(name);
            currentStep = name;
            (this->*step)();
            if (HasFatalFailure())
                return;
        }
    });
    if (HasFatalFailure())
        return;
    currentStep = "10. next start";
    SCOPED_TRACE(currentStep);
    runProgram([this] { nextStart(); });
}

// This program is also the second running copy of the journey (see
// runSecondCopy), started with "--second-copy <program file> <batch file>"
// in the environment of the first.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool secondCopy = argc == 4 && qstrcmp(argv[1], "--second-copy") == 0;
    if (!secondCopy)
        TestEnvironment::install();
    TApplication app(argc, argv);
    if (secondCopy)
        return runSecondCopy(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
