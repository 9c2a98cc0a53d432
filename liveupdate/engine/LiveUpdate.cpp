/*
 * Fills the engine from the settings file and from the installation, and provides the single-value
 * helpers the rest of the engine uses. ReadSettings makes or finds the settings file, applies the
 * proxy to the loader, reads the folders, selects the language, then loads the server list and the
 * application names. ReadInstallation and ReadInstalledSoftware then gather the form versions and
 * program versions the check compares against. The run lock taken by TakeRunLock stays in
 * m_runLock until the engine is destroyed, and the destructor closes the translation system that
 * LoadClientTranslations started.
 */
#include "LiveUpdate.h"

#include "ClientDefaultSettings.h"
#include "ClientGlobals.h"
#include "ClientSettingsKeys.h"
#include "DataProtection.h"
#include "EIniFileError.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "LUConst.h"
#include "MLTranslate.h"
#include "AvailableLanguageList.h"
#include "MessageNotifier.h"
#include "Paths.h"
#include "QtTranslation.h"
#include "RunLock.h"
#include "VersionResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace {

// The section name shared by the settings file and each application's own ini file; ReadTimeStamp
// and ReadInstallation both read from it.
const QString kGeneral = QStringLiteral("General");
// Its keys are the application names and its values the paths of their own ini files, which
// ReadInstallation and ProgramFileOf then open.
const QString kApplications = QStringLiteral("eVQZ Applications");
// Each value in this section is taken as an installed form version, whatever its key.
const QString kApplicationsExtension = QStringLiteral("eVQZ Applications Extension");

// A folder value with its trailing "/"; blank stays blank (not configured).
// A configured folder that does not exist yet is made.
QString FolderSetting(const TIniFile &ini, const QString &key)
{
    // Surrounding blanks are dropped before the slash is added, so a value of only spaces counts
    // as not configured.
    const QString folder = IncludeSlash(ini.ReadString(ClientSettingsKeys::LiveUpdate, key, QString()).trimmed());
    // mkpath also makes every missing parent: a configured "a/b/c" on a fresh machine yields "a",
    // "b" and "c".
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

// "Time stamp": days since 30 December 1899, written with the decimal
// separator of the machine that wrote it: a point or a comma, whatever the
// user's locale is now.
double ReadTimeStamp(const TIniFile &ini)
{
    QString text = ini.ReadString(kGeneral, QStringLiteral("Time stamp"), QString()).trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A missing or unreadable value gives 0.
    return ok ? value : 0;
}

// The application's ini path comes in; a blank path yields an empty name through ReadIniString
// without any file being opened.
QString ProgramFileOf(const QString &applicationIni)
{
    return ReadIniString(applicationIni, QStringLiteral("Location"), QStringLiteral("ExeName"), QString());
}

} // namespace

TLiveUpdate::TLiveUpdate(QObject *form)
    : Form(form)
{
}

TLiveUpdate::~TLiveUpdate()
{
    // Pairs with the MLStart in LoadClientTranslations, so the translation system is closed when
    // the engine goes.
    MLStop();
}

void TLiveUpdate::ReadSettings()
{
    bool haveSettings = false;
    try {
        // An EIniFileError while making the settings file counts the same as the file being
        // absent.
        haveSettings = TClientDefaultSettings::CreateSettingsFile(ClientIniFileName, KnownFolders::programFolder());
    } catch (const EIniFileError &) {
        // Reported below as a missing settings file.
    }
    // Running is cleared and nothing below is read, so every later setting keeps its default.
    if (!haveSettings) {
        if (Interactive)
            MessageNotifier().Show(TMsgDlgType::mtCustom, QCoreApplication::applicationName(),
                                   QString::fromLatin1(csIniFileNotFound), {QStringLiteral("OK")});
        Running = false;
        return;
    }
    const TIniFile ini(ClientIniFileName);
    InstalledIniName = ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::InstalledIniName, QString()).trimmed();
    // A blank value falls back to "installed.ini" in the settings file's own folder.
    if (InstalledIniName.isEmpty())
        InstalledIniName = Paths::join(QFileInfo(ClientIniFileName).absolutePath(), QStringLiteral("installed.ini"));
    Loader.ProxyServer = ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyServer, QString());
    Loader.ProxyPort = ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyPort, QString());
    Loader.ProxyUser = ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyUser, QString());
    // The stored value is turned into the clear password before the loader gets it.
    Loader.ProxyPassword = ReadProxyPassword(ini.ReadString(ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::ProxyPassword, QString()));
    // Applied before anything is fetched; it clears the earlier proxy first, so a proxy removed
    // from the settings stops applying.
    Loader.ApplyProxySettings();

    ReadFolders(ini);

    // A language set before this call is kept; only an empty one is taken from the settings, with
    // "en" as default.
    if (ClientLanguage.isEmpty())
        ClientLanguage = ini.ReadString(ClientSettingsKeys::Common, ClientSettingsKeys::DefaultLanguage, QStringLiteral("en"));
    LoadClientTranslations(ClientLanguage);

    ServicePort = ini.ReadString(ClientSettingsKeys::Common, ClientSettingsKeys::ServicePort, QStringLiteral("8081"));
    // Any non-zero value selects the local service; a missing key means 0.
    UseLocalService = ini.ReadInteger(ClientSettingsKeys::Common, ClientSettingsKeys::UseService, 0) != 0;

    // Urls keeps whole "key=value" lines, while Applications keeps only the key names of its
    // section.
    Urls = ini.ReadSectionValues(ClientSettingsKeys::ServerUrls);
    Applications = ini.ReadSection(kApplications);
    TimeStamp = ReadTimeStamp(ini);
}

void TLiveUpdate::ReadFolders(const TIniFile &ini)
{
    // A blank PKCSDir here later stops every package download with an error.
    Loader.PKCSDir = FolderSetting(ini, ClientSettingsKeys::PKCSDir);
    InstDir = FolderSetting(ini, ClientSettingsKeys::InstDir);
    MaintDir = FolderSetting(ini, ClientSettingsKeys::MaintDir);
    UpdateDir = FolderSetting(ini, ClientSettingsKeys::UpdateDir);
}

void TLiveUpdate::ReadInstallation()
{
    const TIniFile ini(ClientIniFileName);
    // Only the key names of [Countries] are kept.
    Countries = ini.ReadSection(QStringLiteral("Countries"));

    const QString formBuild = ini.ReadString(kGeneral, QStringLiteral("FormBuild"), QString());
    if (!formBuild.isEmpty())
        InstalledForms.AddVersion(formBuild);
    // Each application's own ini may add its FormBuild; an application without an ini path adds
    // nothing, since ReadIniString then returns the blank default.
    for (const QString &application : ini.ReadSection(kApplications)) {
        const QString applicationIni = ini.ReadString(kApplications, application, QString());
        const QString build = ReadIniString(applicationIni, kGeneral, QStringLiteral("FormBuild"), QString());
        if (!build.isEmpty())
            InstalledForms.AddVersion(build);
    }
    // Only the values count here; an empty value is skipped.
    for (const QString &key : ini.ReadSection(kApplicationsExtension)) {
        const QString version = ini.ReadString(kApplicationsExtension, key, QString());
        if (!version.isEmpty())
            InstalledForms.AddVersion(version);
    }
    if (!InstalledIniName.isEmpty())
        InstalledForms.AddVersions(TIniFile(InstalledIniName).ReadSection(QStringLiteral("Installed")));
}

void TLiveUpdate::ReadInstalledSoftware(const QStringList &applications, TSoftware &software) const
{
    // Earlier entries are cleared first, so calling this again replaces the list.
    software.Clear();
    QStringList ordered = applications;
    // The application named "Qoro", matched whole and in any case, goes to the front; index 0
    // needs no move and -1 means absent, hence the test for more than 0.
    const qsizetype qoro = ordered.indexOf(QRegularExpression(QStringLiteral("^Qoro$"),
                                                              QRegularExpression::CaseInsensitiveOption));
    if (qoro > 0)
        ordered.move(qoro, 0);
    const TIniFile ini(ClientIniFileName);
    for (const QString &application : ordered) {
        // The key leads to the application's ini and that to its program file; a missing entry or
        // a program that is not a file leaves the application out.
        const QString program = ProgramFileOf(ini.ReadString(kApplications, application, QString()));
        if (program.isEmpty() || !QFileInfo(program).isFile())
            continue;
        // The entry's name is the application key, not the program file name.
        software.Files.push_back(std::make_unique<TFile>(application, GetExeVersion(program)));
    }
}

void TLiveUpdate::LoadClientTranslations(const QString &languageCode)
{
    // The language is selected before the system starts and before the dictionary is opened.
    MLCurrentLanguage = MLLanguageByCode(languageCode);
    MLStart();
    try {
        // The dictionary is the program's own path with ".lgf" as its extension.
        MLLoadDictionary(ChangeFileExt(KnownFolders::programFilePath(), QStringLiteral(".lgf")));
        InstallQtTranslation(languageCode);
        RegisterClientTexts();
        // The window's own texts are redone only when a window has set TranslateForm.
        if (TranslateForm)
            TranslateForm();
    } catch (const std::exception &) {
        // Without a dictionary every text keeps its English default.
        MLStop();
        // Both the dictionary system and the Qt translation are undone, so no half-loaded language
        // remains.
        RemoveQtTranslation();
    }
}

bool TLiveUpdate::TakeRunLock(QString &refusal, bool &heldByAnother)
{
    heldByAnother = false;
    const QString folder = QFileInfo(ClientIniFileName).absolutePath();
    // The settings folder is made first so the lock file can be created even before the settings
    // file exists.
    QDir().mkpath(folder);
    const QString fileName = Paths::join(folder, QStringLiteral("LUBrenviktool.lock"));
    auto lock = std::make_unique<TRunLock>();
    switch (lock->Take(fileName)) {
    case TRunLock::TResult::Taken:
        // Only a taken lock is kept; it stays held for as long as m_runLock holds it.
        m_runLock = std::move(lock);
        return true;
    case TRunLock::TResult::Held:
        heldByAnother = true;
        refusal = csMsgClientAlreadyRunning;
        return false;
    case TRunLock::TResult::Failed:
        break;
    }
    // The message is filled in twice: first with the lock file's path, then with the lock's own
    // error text.
    refusal = FormatText(FormatText(csMsgRunLockUnusable, fileName), lock->ErrorString());
    return false;
}

bool TLiveUpdate::HoldsRunLock() const
{
    // False both when no lock was ever taken and when the kept lock is no longer held.
    return m_runLock && m_runLock->IsHeld();
}

QString TLiveUpdate::ServerUrl(const QString &value)
{
    // A value starting "http" in any case, "https" included, is taken as it is.
    if (value.left(4).compare(QLatin1String("HTTP"), Qt::CaseInsensitive) == 0)
        return value;
    return value.mid(3, 255);
}

QString ReadIniString(const QString &fileName, const QString &section, const QString &key,
                      const QString &defaultValue)
{
    // A blank or all-space file name gives the default without opening a file.
    if (fileName.trimmed().isEmpty())
        return defaultValue;
    return TIniFile(fileName).ReadString(section, key, defaultValue);
}

QString GetExeVersion(const QString &fileName)
{
    const std::optional<TVersionResource> resource = TVersionResource::Of(fileName);
    if (!resource)
        return QStringLiteral("1.1.0000.00");
    const quint32 flags = resource->Fixed.FileFlags;
    // The build number, the low 16 bits of the product version's low word, is filled in only for a
    // file flagged as a debug build.
    const QString build = (flags & TVersionResource::DebugFlag)
                              ? QString::number(resource->Fixed.ProductVersionLS & 0xFFFF)
                              : QString();
    const QString productVersion = resource->Strings.value(QStringLiteral("ProductVersion"));
    // Without the private-build flag only ProductVersion is returned and the build number is not
    // used.
    if (!(flags & TVersionResource::PrivateBuildFlag))
        return productVersion;
    return productVersion + u'.' + resource->Strings.value(QStringLiteral("PrivateBuild")) + u'.' + build;
}

QString ReadProxyPassword(const QString &storedValue)
{
    return DataProtection::readStoredSecret(storedValue);
}

QString GetCommonDataFolder()
{
    const QString folder = KnownFolders::commonAppData();
    // A blank or all-space common folder falls back to the program folder; either way a trailing
    // "/" is added.
    return IncludeSlash(folder.trimmed().isEmpty() ? KnownFolders::programFolder() : folder);
}

QString GetClientConfigFolder()
{
    // Relies on GetCommonDataFolder's trailing "/"; the result itself ends without one.
    return GetCommonDataFolder() + QStringLiteral("Brenvik Tool/config");
}

QString GetClientIniFileName()
{
    // The "/" is added here because the config folder has no trailing one.
    return GetClientConfigFolder() + QStringLiteral("/LUBrenviktool.ini");
}
