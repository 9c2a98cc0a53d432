#include "DefaultSettings.h"

#include "EIniFileError.h"
#include "FileUtils.h"
#include "IniChanges.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "Paths.h"
#include "ProgramGlobals.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TKey {
    const char *section;
    const char *key;
};

// Installed files the program only reads.
constexpr TKey programRelative[] = {
    {"Main", "DTDDir"},
    {"Main", "PrintXSLT"},
    {"Main", "PrintImage"},
    {"Live Update", "MainDir"},
};

// Folders whose content the program writes: one per user.
constexpr TKey userRelative[] = {
    {"Main", "TemplateDir"},
    {"Main", "FiltersDir"},
    {"Live Update", "SendDir"},
};

QString absoluteBelow(const QString &base, const QString &value)
{
    if (value.trimmed().isEmpty() || !Paths::isRelative(value))
        return value;
    return QDir::cleanPath(Paths::join(base, value));
}

void resolve(const TIniFile &defaults, TIniChanges &changes, const QString &section,
             const QString &key, const QString &base)
{
    if (!defaults.ValueExists(section, key))
        return;
    changes.WriteString(section, key, absoluteBelow(base, defaults.ReadString(section, key, {})));
}

void createSeeded(const QString &folder, const QString &samples)
{
    if (folder.trimmed().isEmpty() || QFileInfo::exists(folder))
        return;
    QDir().mkpath(folder);
    if (!samples.isEmpty())
        CopyFilesByMask(QStringLiteral("*"), samples, folder, nullptr);
}

} // namespace

QString TDefaultSettings::ProgramFolder()
{
    const QString program = GetProgramFileName();
    return program.isEmpty() ? KnownFolders::programFolder() : QFileInfo(program).absolutePath();
}

void TDefaultSettings::CreateSettingsFile(const QString &iniFileName)
{
    if (QFileInfo::exists(iniFileName))
        return;
    const QString programFolder = ProgramFolder();
    const QString defaultFile = Paths::join(programFolder, QFileInfo(iniFileName).fileName());
    if (!QFileInfo(defaultFile).isFile())
        return;
    const QString userFolder = TMainIniStorage::GetCommonAppDataFolder();
    const TIniFile defaults(defaultFile);
    try {
        TIniChanges changes;
        for (const TKey &entry : programRelative)
            resolve(defaults, changes, QString::fromLatin1(entry.section),
                    QString::fromLatin1(entry.key), programFolder);
        for (const QString &language : defaults.ReadSection(QStringLiteral("Help")))
            resolve(defaults, changes, QStringLiteral("Help"), language, programFolder);
        for (const TKey &entry : userRelative)
            resolve(defaults, changes, QString::fromLatin1(entry.section),
                    QString::fromLatin1(entry.key), userFolder);
        TIniDocument settings = TIniDocument::Load(defaultFile);
        changes.ApplyTo(settings);
        settings.Save(iniFileName);
    } catch (const EIniFileError &error) {
        MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), error.Message(),
                               {QStringLiteral("&OK")});
    }
}

void TDefaultSettings::PrepareUserFolders(const QString &templateDir, const QString &filtersDir,
                                          const QString &sendDir)
{
    const QString programFolder = ProgramFolder();
    createSeeded(templateDir, Paths::join(programFolder, QStringLiteral("templates")));
    createSeeded(filtersDir, Paths::join(programFolder, QStringLiteral("filters")));
    createSeeded(sendDir, QString());
}
