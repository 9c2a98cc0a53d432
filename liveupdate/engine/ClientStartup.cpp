#include "ClientStartup.h"

#include "ClientGlobals.h"
#include "KnownFolders.h"
#include "LUConst.h"
#include "LiveUpdate.h"
#include "MessageNotifier.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

bool HasArgument(const QStringList &arguments, const QString &word)
{
    return arguments.contains(word, Qt::CaseInsensitive);
}

// The value after "=" of the first argument named `name`.
QString ArgumentValue(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        if (equals >= 0 && argument.left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return argument.mid(equals + 1);
    }
    return QString();
}

} // namespace

void ReadCommandLine(const QStringList &arguments)
{
    CheckMode = HasArgument(arguments, QStringLiteral("Check"));
    Interactive = !HasArgument(arguments, QStringLiteral("Quiet"));
    ClientLanguage = ArgumentValue(arguments, QStringLiteral("DefLanguage"));
}

bool IsQuietCheck(const QStringList &arguments)
{
    return HasArgument(arguments, QStringLiteral("Check")) && HasArgument(arguments, QStringLiteral("Quiet"));
}

void LocateProgramFiles()
{
    const QString configFolder = GetClientConfigFolder();
    ServerTxtFile = KnownFolders::besideProgram(QStringLiteral("server.txt"), configFolder);
    ServerXmlFile = KnownFolders::besideProgram(QStringLiteral("server.xml"), configFolder);
    DownloadRecordFile = KnownFolders::besideProgram(QStringLiteral("live_update_def_3_20.xml"), configFolder);
}

bool StartClient(TLiveUpdate &engine, const QStringList &arguments)
{
    ReadCommandLine(arguments);
    LocateProgramFiles();
    ClientIniFileName = GetClientIniFileName();
    engine.ReadSettings();
    // A second client would share the first one's files: it says so and
    // ends before it touches any of them. The status file is the running
    // client's too, so a quiet one answers by its exit code and a line on
    // standard error alone; a lock file that cannot be used is reported as
    // every error is.
    QString refusal;
    bool heldByAnother = false;
    if (!engine.TakeRunLock(refusal, heldByAnother)) {
        if (heldByAnother)
            MessageNotifier().Show(TMsgDlgType::mtCustom, csApplicationTitle, refusal, {QStringLiteral("OK")});
        else
            engine.ReportError(refusal);
        engine.Running = false;
        engine.RefusedToRun = true;
        return false;
    }
    // The status of the last run goes only now: a refused start would take
    // it from the client that runs. A run that was killed leaves its
    // half-received files behind; while another client may be running they
    // could be its own.
    QFile::remove(ServerTxtFile);
    if (engine.HoldsRunLock()) {
        TLoadDataUnit::RemoveStaleReceiveFiles(QFileInfo(ServerXmlFile).absolutePath());
        TLoadDataUnit::RemoveStaleReceiveFiles(engine.Loader.PKCSDir);
    }
    engine.ReadInstallation();
    QCoreApplication::setApplicationName(csApplicationTitle);
    return true;
}
