/*
 * Keeps the program's settings in an ini file in the shared config folder. The constructor creates
 * the file with defaults when needed, reads it once and keeps a snapshot of its contents in
 * m_seen. Account and live-update settings are gathered as TIniChanges and compared with that
 * snapshot by WriteChanged. Only the keys that differ are written, and the snapshot then takes
 * them too; the destructor does this for both groups. The default directory and the last update
 * date are instead created or written on the spot.
 */
#include "MainIniStorage.h"

#include "ClientSettingsKeys.h"
#include "DayNumber.h"
#include "DefaultSettings.h"
#include "DepositAccountLine.h"
#include "EIniFileError.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "IniFileErrorText.h"
#include "KnownFolders.h"
#include "MessageNotifier.h"
#include "Paths.h"
#include "ProgramGlobals.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString sectionMain = QStringLiteral("Main");
const QString &sectionLiveUpdate = ClientSettingsKeys::LiveUpdate;
const QString sectionAccountSettings = QStringLiteral("DepAccSettings");
const QString sectionAccounts = QStringLiteral("DepAccounts");
const QString sectionHelp = QStringLiteral("Help");

// The running program's file name without its folder; the .ini and .log names are derived from it.
QString programFileName()
{
    return QFileInfo(GetProgramFileName()).fileName();
}

} // namespace

TMainIniStorage::TMainIniStorage()
{
    // For a program file named tool.exe this gives the config folder followed by tool.ini.
    IniFileName = GetConfigDir() + ChangeFileExt(programFileName(), QStringLiteral(".ini"));
    TDefaultSettings::CreateSettingsFile(IniFileName);

    // A single read serves every value below, and its contents become the snapshot that later
    // writes are compared with.
    const TIniFile ini = TIniFile::ReadOnce(IniFileName);
    // Installed files are this program's own unless the user named others.
    const auto installedFile = [this, &ini](const QString &section, const QString &key) {
        return TDefaultSettings::InstalledFilePath(IniFileName, section, key,
                                                   ini.ReadString(section, key, QString()));
    };
    DTDDir = installedFile(sectionMain, QStringLiteral("DTDDir"));
    TemplateDtdPath = Paths::join(DTDDir, ini.ReadString(sectionMain, QStringLiteral("TemplateDtd"), QString()));
    BatchDtdPath = Paths::join(DTDDir, QStringLiteral("batch-payment-v2-00.dtd"));
    OldBatchDtdPath = Paths::join(DTDDir, QStringLiteral("batch-payment.dtd"));
    PrintXSLT = installedFile(sectionMain, QStringLiteral("PrintXSLT"));
    PrintImage = installedFile(sectionMain, QStringLiteral("PrintImage"));
    TemplateDir = ini.ReadString(sectionMain, QStringLiteral("TemplateDir"), QString());
    FiltersDir = ini.ReadString(sectionMain, QStringLiteral("FiltersDir"), QString());
    // Only the value 1 turns admin mode on; any other number or a missing key leaves it off.
    AdminMode = ini.ReadInteger(sectionMain, QStringLiteral("AdminMode"), 0) == 1;
    MainDir = installedFile(sectionLiveUpdate, QStringLiteral("MainDir"));
    SendDir = ini.ReadString(sectionLiveUpdate, QStringLiteral("SendDir"), QString());
    ReadLiveUpdateSettings(ini);
    ReadAccountSettings(ini);
    m_seen = ini.Contents();
    m_seenFileName = IniFileName;
    // Must follow ReadAccountSettings, which sets Language, because the help file is looked up
    // with the language as its key.
    HelpFile = installedFile(sectionHelp, Language);

    TDefaultSettings::PrepareUserFolders(TemplateDir, FiltersDir, SendDir);
}

TMainIniStorage::~TMainIniStorage()
{
    // Errors are shown instead of leaving the destructor, where an escaping exception would end
    // the program.
    try {
        TIniChanges changes;
        AddAccountSettings(changes);
        AddLiveUpdateSettings(changes);
        WriteChanged(changes);
    } catch (const EIniFileError &error) {
        MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), IniFileErrorText(error),
                               {QStringLiteral("&OK")});
    }
}

QString TMainIniStorage::GetConfigDir()
{
    const QString folder = GetCommonAppDataFolder() + QStringLiteral("config/");
    QDir().mkpath(folder);
    return folder;
}

QString TMainIniStorage::GetCommonFolder(int folderId)
{
    QString known;
    if (folderId == CommonAppDataId)
        known = KnownFolders::commonAppData();
    else if (folderId == CommonDocumentsId)
        known = KnownFolders::commonDocuments();
    // An id other than the two known ones, or a folder the system does not report, falls back to
    // the program's own folder.
    if (known.trimmed().isEmpty())
        return IncludeSlash(TDefaultSettings::ProgramFolder());
    return IncludeSlash(Paths::join(known, QStringLiteral("Brenvik Tool")));
}

QString TMainIniStorage::GetCommonAppDataFolder()
{
    return GetCommonFolder(CommonAppDataId);
}

QString TMainIniStorage::GetCommonDocumentsFolder()
{
    return GetCommonFolder(CommonDocumentsId);
}

QString TMainIniStorage::GetDefaultDir()
{
    // Recreates the folder when it has gone missing since it was set; an empty DefDir is returned
    // as it is.
    if (!DefDir.isEmpty() && !QFileInfo::exists(DefDir))
        QDir().mkpath(DefDir);
    return DefDir;
}

void TMainIniStorage::SetDefaultDir(const QString &dir)
{
    // Only the same non-empty folder is skipped; an empty one still goes through, so that it
    // becomes the common documents folder.
    if (dir == DefDir && !dir.isEmpty())
        return;
    DefDir = dir;
    // A relative path such as "batches" is replaced the same way, so afterwards DefDir is absolute
    // and ends in a slash.
    if (DefDir.trimmed().isEmpty() || Paths::isRelative(DefDir))
        DefDir = GetCommonDocumentsFolder();
    DefDir = IncludeSlash(DefDir);
    if (!QFileInfo::exists(DefDir))
        QDir().mkpath(DefDir);
}

void TMainIniStorage::SetLastUpdate(const QDate &date)
{
    if (date == LastUpdate)
        return;
    LastUpdate = date;
    // Written to the file at once rather than through the change list that the destructor uses.
    TIniFile(IniFileName).WriteDate(sectionLiveUpdate, QStringLiteral("Last Update"), date);
}

QString TMainIniStorage::GetLogFileName()
{
    return GetDefaultDir() + ChangeFileExt(programFileName(), QStringLiteral(".log"));
}

void TMainIniStorage::AddAccountSettings(TIniChanges &changes)
{
    changes.WriteString(sectionMain, QStringLiteral("Language"), Language)
        .WriteString(sectionAccountSettings, QStringLiteral("SenderName"), SenderName)
        .WriteString(sectionAccountSettings, QStringLiteral("DefDir"), GetDefaultDir());
    // Key by key rather than the section anew, so that an account another
    // copy added or removed stays as that copy left it.
    QStringList numbers;
    for (const QString &line : DepAccounts)
        numbers.append(TDepositAccountLine::FromSettingsLine(line).Number());
    // For example, with accounts 123 and 456 read from the file and only 123 left in DepAccounts,
    // key 456 is deleted and 123 is rewritten. Names are compared trimmed and ignoring case.
    for (const QString &seen : m_seen.Keys(sectionAccounts)) {
        if (!numbers.contains(seen.trimmed(), Qt::CaseInsensitive))
            changes.DeleteKey(sectionAccounts, seen);
    }
    for (const QString &line : DepAccounts) {
        const TDepositAccountLine account = TDepositAccountLine::FromSettingsLine(line);
        changes.WriteString(sectionAccounts, account.Number(), account.Holder());
    }
}

void TMainIniStorage::AddLiveUpdateSettings(TIniChanges &changes) const
{
    changes.WriteInteger(sectionLiveUpdate, QStringLiteral("Days"), Days)
        .WriteBool(sectionLiveUpdate, QStringLiteral("Update"), Update);
}

void TMainIniStorage::WriteChanged(const TIniChanges &changes)
{
    // Of a file this copy has not read it knows nothing: every key goes.
    if (IniFileName != m_seenFileName) {
        m_seen = TIniDocument();
        m_seenFileName = IniFileName;
    }
    // Only entries that differ from the snapshot remain; when there are none, the file is left
    // untouched.
    const TIniChanges changed = changes.ChangesTo(m_seen);
    if (changed.IsEmpty())
        return;
    TIniFile(IniFileName).Apply(changed);
    // The snapshot takes the written values, so writing the same settings a second time does
    // nothing.
    changed.ApplyTo(m_seen);
}

void TMainIniStorage::WriteAccountSettings()
{
    TIniChanges changes;
    AddAccountSettings(changes);
    WriteChanged(changes);
}

void TMainIniStorage::WriteLiveUpdateSettings()
{
    TIniChanges changes;
    AddLiveUpdateSettings(changes);
    WriteChanged(changes);
}

void TMainIniStorage::ReadAccountSettings()
{
    // Reads the file afresh; the snapshot in m_seen stays as it was.
    ReadAccountSettings(TIniFile::ReadOnce(IniFileName));
}

void TMainIniStorage::ReadLiveUpdateSettings()
{
    ReadLiveUpdateSettings(TIniFile::ReadOnce(IniFileName));
}

void TMainIniStorage::ReadAccountSettings(const TIniFile &ini)
{
    Language = ini.ReadString(sectionMain, QStringLiteral("Language"), QStringLiteral("en"));
    SenderName = ini.ReadString(sectionAccountSettings, QStringLiteral("SenderName"), QString());
    SetDefaultDir(ini.ReadString(sectionAccountSettings, QStringLiteral("DefDir"), QString()));
    DepAccounts = ini.ReadSectionValues(sectionAccounts);
}

void TMainIniStorage::ReadLiveUpdateSettings(const TIniFile &ini)
{
    Days = ini.ReadInteger(sectionLiveUpdate, QStringLiteral("Days"), 0);
    // As with AdminMode, only the value 1 counts as true.
    Update = ini.ReadInteger(sectionLiveUpdate, QStringLiteral("Update"), 0) == 1;
    LastUpdate = ini.ReadDate(sectionLiveUpdate, QStringLiteral("Last Update"), DayNumber::toDate(0));
}
