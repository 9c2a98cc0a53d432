// The program's end at a logout, a hang-up or a Ctrl+C while a modal window
// is open: the signal comes from another process, and the program ends at
// once as closing its window does. Each copy of the program is a child run
// of this test program that runs the program body and opens the windows it
// is told to, one over the other.
#include "FormMain.h"
#include "IniFile.h"
#include "MainIniStorage.h"
#include "MainWindowProgram.h"
#include "MessageNotifier.h"
#include "ProgramBody.h"
#include "TMessageFormPresenter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <string>

namespace {

// Set for the child run: "<steps>;<batch file>;<common application
// data>;<common documents>", the steps separated by commas: "about",
// "settings" and "open" choose a menu command of the main window, "message"
// and "question" show a box.
const char *const ChildVariable = "BRENVIK_PROGRAM_END_CHILD";
const char *const ChildTest = "ProgramEndChild.IsTheProgram";
const QByteArray AnswerMark = "PROGRAM ";

// Carries out `step` in the running program.
void Open(TFormMain &window, const QString &step)
{
    const auto command = [&window](const char *name) {
        if (QAction *item = window.findChild<QAction *>(QLatin1String(name)))
            item->trigger();
        else
            std::cout << AnswerMark.constData() << "no command " << name << std::endl;
    };
    if (step == QLatin1String("about"))
        command("mniAbout");
    else if (step == QLatin1String("settings"))
        command("mniDepositAccounts");
    else if (step == QLatin1String("open"))
        command("mniOpen");
    else if (step == QLatin1String("message"))
        MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Brenviktool"),
                               QStringLiteral("File is not valid for DTD."), {QStringLiteral("&OK")});
    else
        MessageNotifier().Show(TMsgDlgType::mtConfirmation, QStringLiteral("Brenviktool"),
                               QStringLiteral("Do you want to save the changes?"),
                               {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")});
}

// The child's script: once the main window shows, it opens the batch, then
// each step's window over the one before, and says "ready" with the names of
// the windows open once the last one is.
class TChildScript : public QObject
{
public:
    TChildScript(QStringList steps, QString batch) : m_steps(std::move(steps)), m_batch(std::move(batch))
    {
        connect(&m_poll, &QTimer::timeout, this, &TChildScript::Poll);
        m_poll.start(10);
    }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!m_window) {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<TFormMain *>(window); main && main->isVisible())
                    m_window = main;
            if (!m_window)
                return;
            m_window->OpenDocument(m_batch);
        } else if (!modal || modal == m_lastModal) {
            return;
        } else {
            m_lastModal = modal;
            m_open << (modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                     : modal->objectName());
        }
        if (m_next == m_steps.size()) {
            m_poll.stop();
            std::cout << AnswerMark.constData() << "ready " << m_open.join(u',').toStdString() << std::endl;
            return;
        }
        // Each window opens from an event of its own, as a command does;
        // the poll goes on in the window's modal loop.
        const QString step = m_steps.at(m_next++);
        QTimer::singleShot(0, this, [this, step] { Open(*m_window, step); });
    }

    QStringList m_steps;
    QString m_batch;
    QTimer m_poll;
    TFormMain *m_window = nullptr;
    QWidget *m_lastModal = nullptr;
    QStringList m_open;
    qsizetype m_next = 0;
};

class ProgramEndTest : public MainWindowProgram
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        // A sender and an account: the first activation asks nothing.
        MainIniStorage().WriteAccountSettings();
        batch = TestEnvironment::freshDir(QStringLiteral("batches")) + QStringLiteral("/batch.xml");
        writeBatch(batch, {jq("00000001")}, QStringLiteral("28000001"));
    }

    QString batch;
};

bool otherProcessCanLock(const QString &file)
{
    QProcess flock;
    flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-x"), file, QStringLiteral("true")});
    return flock.waitForFinished(30000) && flock.exitStatus() == QProcess::NormalExit && flock.exitCode() == 0;
}

QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.brenvik-save-*")}, QDir::Files | QDir::Hidden);
}

} // namespace

TEST(ProgramEndChild, IsTheProgram)
{
    const QStringList setting = qEnvironmentVariable(ChildVariable).split(u';');
    if (setting.size() != 4)
        GTEST_SKIP() << "runs only as a copy started by ProgramEndTest";
    qputenv("BRENVIK_COMMON_APPDATA", setting[2].toLocal8Bit());
    qputenv("BRENVIK_COMMON_DOCUMENTS", setting[3].toLocal8Bit());
    // The program's own message dialog, as its main installs it.
    InstallMessageFormPresenter();
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    SetProgramFileNameForTesting(QStringLiteral(BRENVIK_PROGRAM_DIR "/Brenviktool"));
    const TChildScript script(setting[0].split(u','), setting[1]);
    const int exitCode = RunProgramBody({});
    std::cout << AnswerMark.constData() << "ended " << exitCode << std::endl;
}

// Each kind of modal window, one over another as the program opens them,
// and the signal sent from outside: the program ends within 5 s as a close
// ends it (the layout written into the settings), the batch's lock is free
// and no temporary file is left.
TEST_F(ProgramEndTest, ASignalEndsTheProgramWhateverModalWindowIsOpen)
{
    struct Case {
        const char *steps;
        int signalNumber;
        const char *open; // the windows open, lowest first: object names, else class names
    };
    const Case cases[] = {
        {"about", SIGTERM, "FormAbout"},
        {"message", SIGHUP, "TMessageForm"},
        {"settings,question", SIGINT, "FormDepositAccounts,TMessageForm"},
        {"open", SIGTERM, "QFileDialog"},
        {"message,message", SIGTERM, "TMessageForm,TMessageForm"},
    };
    const QString iniFile = MainIniStorage().IniFileName;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        TIniFile(iniFile).DeleteKey(QStringLiteral("Main"), QStringLiteral("WinWidth"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable),
                           QStringList{QString::fromLatin1(c.steps), batch, qEnvironmentVariable("BRENVIK_COMMON_APPDATA"),
                                       qEnvironmentVariable("BRENVIK_COMMON_DOCUMENTS")}
                               .join(u';'));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + ChildTest});
        QByteArray ready;
        while (!ready.startsWith(AnswerMark) && child.waitForReadyRead(60000)) {
            while (child.canReadLine() && !ready.startsWith(AnswerMark))
                ready = child.readLine().trimmed();
        }
        ASSERT_EQ(ready, AnswerMark + "ready " + c.open) << child.readAllStandardError().toStdString();
        EXPECT_FALSE(otherProcessCanLock(batch)) << "the program holds its batch";

        QElapsedTimer ending;
        ending.start();
        ASSERT_EQ(::kill(pid_t(child.processId()), c.signalNumber), 0);
        const bool ended = child.waitForFinished(5000);
        const qint64 took = ending.elapsed();
        if (!ended) {
            child.kill();
            child.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "still running 5 s after the signal";
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(child.readAllStandardOutput().contains(AnswerMark + "ended 0")) << "after " << took << " ms";
        EXPECT_TRUE(otherProcessCanLock(batch));
        EXPECT_NE(TIniFile(iniFile).ReadInteger(QStringLiteral("Main"), QStringLiteral("WinWidth"), -1), -1)
            << "the layout was not written";
        EXPECT_EQ(temporariesIn(QFileInfo(batch).path()), QStringList());
        EXPECT_EQ(temporariesIn(QFileInfo(iniFile).path()), QStringList());
    }
}
