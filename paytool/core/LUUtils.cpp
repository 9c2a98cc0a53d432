#include "LUUtils.h"

#include "ApplicationTitle.h"
#include "ClientSettingsKeys.h"
#include "Clock.h"
#include "DayNumber.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "LongWork.h"
#include "MLTranslate.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "Paths.h"
#include "ProgramGlobals.h"
#include "RunAndWait.h"
#include "TMiniZip.h"
#include "TemplateChooser.h"
#include "VersionResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// What marks a zip file as a template update package.
const QString packageMark = QStringLiteral("batch_payment_package");

// Tells the administrator why no package was built; `reason` is a loaded
// message text.
bool packageFailed(const QString &reason)
{
    ShowPlainMessage(MessageTextWith(QStringLiteral("The update package could not be created: %s"), reason));
    return false;
}

// Where the client leaves its update list: beside the client program, or in
// the shared configuration folder when the client's folder is installed or
// not writable (the client decides the same way).
QString serverXmlFile(const QString &clientDir)
{
    return KnownFolders::besideFolder(clientDir, QStringLiteral("server.xml"), TMainIniStorage::GetConfigDir());
}

QString clientUpdateDir()
{
    return TIniFile(UpdateClientIniFileName())
        .ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::UpdateDir, QString());
}

// Waiting packages in the order they are imported: by full path, upper-cased,
// so that a package named by its date comes after older ones.
QStringList waitingPackages(const QString &updateDir)
{
    QStringList files;
    ListFilesByMask(QStringLiteral("*.zip"), updateDir, &files);
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
    return files;
}

QString packageComment(const QString &date, const QString &number)
{
    return QStringLiteral("QUERLIN___UPD__ CollectDate=%1 MaintenanceID=JQMNTN%2 batch_payment_package")
        .arg(date, number);
}

// The per-run folder in which a package's files are gathered; "" when no
// per-run folder can be had.
QString stagingFolder()
{
    const QString runTemp = GetRunTempDir();
    return runTemp.isEmpty() ? QString() : Paths::join(runTemp, QStringLiteral("luupdate"));
}

// Empties the staging folder of files, or creates it.
bool prepareStagingFolder(const QString &staging)
{
    if (staging.isEmpty())
        return false;
    if (IsDirectory(staging))
        return DeleteDirTree(staging, false);
    return QDir().mkpath(staging);
}

bool buildPackage(const QString &staging, const QString &zipName, const QString &templateFile,
                  const QString &comment)
{
    const QString copy = Paths::join(staging, QFileInfo(templateFile).fileName());
    if (!CopyFileOverwrite(templateFile, copy))
        return packageFailed(MessageTextWith(QStringLiteral("the template %s cannot be copied"), templateFile));
    if (!ZipFilesByMask(zipName, staging, QStringLiteral("*.xml"), comment))
        return packageFailed(MessageTextWith(QStringLiteral("the package %s cannot be written"), zipName));
    return true;
}

} // namespace

void CheckLiveUpdate(bool automatic)
{
    TMainIniStorage &settings = MainIniStorage();
    const qint64 daysSinceLastCheck =
        DayNumber::fromDate(Clock::today()) - DayNumber::fromDate(settings.LastUpdate);
    if (automatic
        && (!settings.Update || settings.MainDir.trimmed().isEmpty() || daysSinceLastCheck < settings.Days))
        return;

    // Only the buttons are translated here: the text was translated when the
    // message table was loaded.
    const int answer = MLMessageDlg(QStringLiteral("libLUUtils.csLU_CONFIRM_MESSAGE"), ApplicationTitle(),
                                    MessageText(QStringLiteral("Would you like to run Live Update?")),
                                    {QStringLiteral("&Yes"), QStringLiteral("&No")}, mlButtons);
    if (answer == 0 && !RunLiveUpdate(settings.MainDir))
        return;
    settings.SetLastUpdate(Clock::today());
}

bool RunLiveUpdate(const QString &clientDir)
{
    if (clientDir.trimmed().isEmpty()) {
        ShowPlainMessage(
            MessageText(QStringLiteral("Live Update cannot run: the folder of the update client is not set.")));
        return true;
    }
    // The client sees its folder and name exactly as configured: no shell and
    // no command line stand in between.
    const QString client = Paths::join(clientDir, UpdateClientExeName());
    // A client that refused to run (another one runs) has said so; it is not
    // started again to say it a second time.
    bool refused = false;
    // The program ending during a run (a logout) cancels the wait: then
    // nothing more is started, recorded or imported.
    bool cancelled = false;
    {
        // The check waits for a child program, so it cannot tick.
        const TLongWork work(MessageText(QStringLiteral("Checking for updates …")), TLongWork::AtOnce);
        refused = RunAndWait(client, {QStringLiteral("check")}, &cancelled) == ClientRefusedExitCode;
    }
    if (cancelled)
        return false;
    if (!refused && QFileInfo::exists(serverXmlFile(clientDir))) {
        RunAndWait(client, {}, &cancelled);
        if (cancelled)
            return false;
    }
    MainIniStorage().SetLastUpdate(Clock::today());
    ImportTemplatePackages();
    return true;
}

void ImportTemplatePackages()
{
    const QString updateDir = clientUpdateDir();
    const QString templateDir = MainIniStorage().TemplateDir;
    if (updateDir.trimmed().isEmpty() || templateDir.trimmed().isEmpty())
        return;

    bool imported = false;
    QStringList skipped;
    for (const QString &package : waitingPackages(updateDir)) {
        if (!GetZipComment(package).contains(packageMark))
            continue;
        QStringList skippedHere;
        if (UnzipFiles(package, templateDir, QString(), &skippedHere)) {
            QFile::remove(package);
            imported = true;
            skipped += skippedHere;
        }
    }
    if (!imported)
        return;
    QString message = MessageText(QStringLiteral("Templates have been updated successfully."));
    if (!skipped.isEmpty())
        message += QLatin1Char('\n')
                   + MessageTextWith(QStringLiteral("Entries with unsafe names were skipped: %s"),
                                     skipped.join(QStringLiteral(", ")));
    ShowPlainMessage(message);
}

void CreateUpdate()
{
    TUpdatePackageChoice choice;
    if (!TemplateChooser().ChooseUpdatePackage(choice))
        return;
    if (choice.TemplateFile.trimmed().isEmpty()) {
        ShowPlainMessage(MessageText(QStringLiteral("Template not found!")));
        return;
    }
    const QString sendDir = MainIniStorage().SendDir;
    if (sendDir.trimmed().isEmpty()) {
        packageFailed(MessageText(QStringLiteral("the folder for update packages is not set")));
        return;
    }
    if (!IsDirectory(sendDir) && !QDir().mkpath(sendDir)) {
        packageFailed(MessageTextWith(QStringLiteral("the folder %s cannot be created"), sendDir));
        return;
    }

    const QDate date = choice.Date.isValid() ? choice.Date : Clock::today();
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    CreateTemplatePackage(Paths::join(sendDir, day + QStringLiteral(".zip")), choice.TemplateFile,
                          packageComment(day, choice.Number));
}

bool CreateTemplatePackage(const QString &zipName, const QString &templateFile, const QString &comment)
{
    const QString staging = stagingFolder();
    if (!prepareStagingFolder(staging))
        return packageFailed(MessageTextWith(QStringLiteral("the folder %s cannot be created"),
                                         staging.isEmpty() ? QStringLiteral("luupdate") : staging));
    const bool built = buildPackage(staging, zipName, templateFile, comment);
    // The staging folder itself goes with the per-run folder at exit.
    DeleteDirTree(staging, false);
    return built;
}

QString GetFileMajorVersion(const QString &fileName)
{
    const std::optional<TVersionResource> resource = TVersionResource::Of(fileName);
    if (!resource)
        return QStringLiteral("2");
    return QString::number(resource->Fixed.ProductVersionMS >> 16);
}
