/*
 * Creates a first settings file from a program's default file, turning the relative path values
 * named in a TRelativeSetting table into absolute ones. Each value is made absolute against the
 * program folder, the folder the default file really lives in, or the user folder.
 * InstalledFilePath uses the same table to decide whether an absolute path stored in the settings
 * still fits this program. It swaps in this program's own default path when the stored path lies
 * in another program folder. It also swaps it in when a missing stored path looks like some other
 * folder's default.
 */
#include "SettingsDefaults.h"

#include "ClientSettingsKeys.h"
#include "IniChanges.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

using TBase = SettingsDefaults::TRelativeSetting::TBase;

QString absoluteBelow(const QString &base, const QString &value)
{
    // Blank and already absolute values stay as they are. For example, base "/opt/app" with value
    // "dtd/../xsl" gives "/opt/app/xsl".
    if (value.trimmed().isEmpty() || !Paths::isRelative(value))
        return value;
    return QDir::cleanPath(Paths::join(base, value));
}

// The folder against which the relative values of `base` are made absolute.
QString baseFolder(TBase base, const QString &defaultFile, const QString &programFolder,
                   const QString &userFolder)
{
    switch (base) {
    case TBase::ProgramFolder:
        return programFolder;
    case TBase::SettingsFolder: {
        // canonicalFilePath resolves links and is empty when the file is missing; in that case the
        // folder of the given name is used.
        const QString target = QFileInfo(defaultFile).canonicalFilePath();
        return QFileInfo(target.isEmpty() ? defaultFile : target).absolutePath();
    }
    case TBase::UserFolder:
        break;
    }
    // UserFolder falls through to here; InstalledFilePath passes an empty userFolder but returns
    // before UserFolder can reach this point.
    return userFolder;
}

// The setting of `settings` that covers `section`/`key`, or nullptr.
const SettingsDefaults::TRelativeSetting *settingOf(const QList<SettingsDefaults::TRelativeSetting> &settings,
                                                    const QString &section, const QString &key)
{
    for (const SettingsDefaults::TRelativeSetting &setting : settings) {
        // The first matching entry wins. An entry with an empty key, such as "Help", covers every
        // key of its section.
        if (setting.section.compare(section, Qt::CaseInsensitive) == 0
            && (setting.key.isEmpty() || setting.key.compare(key, Qt::CaseInsensitive) == 0))
            return &setting;
    }
    return nullptr;
}

// Whether `path` lies in a program folder of `programName` other than
// `programFolder`: the nearest folder up from `path` that holds the program
// and its default file decides.
bool inOtherProgramFolder(const QString &path, const QString &programName, const QString &programFolder)
{
    const QString own = QFileInfo(programFolder).canonicalFilePath();
    const QFileInfo info(path);
    // The walk starts at the path itself when it is a folder, otherwise at its folder, and goes
    // upward; the root itself is never examined.
    for (QDir folder(info.isDir() ? info.absoluteFilePath() : info.absolutePath()); !folder.isRoot();) {
        // A folder counts as a program folder only when it holds a file named programName and also
        // programName.ini.
        if (QFileInfo(folder.filePath(programName)).isFile()
            && QFileInfo::exists(folder.filePath(programName + QStringLiteral(".ini"))))
            return folder.canonicalPath() != own;
        // cdUp fails when the parent does not exist, which ends the walk with false.
        if (!folder.cdUp())
            break;
    }
    return false;
}

// Whether the missing `path` is what the default `value` made of some
// folder's program: that folder followed by the relative value.
bool namesTheDefaultOfAFolder(const QString &path, const QString &value)
{
    if (value.trimmed().isEmpty() || !Paths::isRelative(value))
        return false;
    const QString relative = QDir::cleanPath(value);
    // For example, value "docs/help" matches "/old/app/docs/help". The value "." matches every
    // path.
    return relative == QStringLiteral(".") || QDir::cleanPath(path).endsWith(u'/' + relative);
}

} // namespace

namespace SettingsDefaults {

QList<TRelativeSetting> PaymentToolSettings()
{
    return {
        {QStringLiteral("Main"), QStringLiteral("DTDDir"), TBase::ProgramFolder},
        {QStringLiteral("Main"), QStringLiteral("PrintXSLT"), TBase::ProgramFolder},
        {QStringLiteral("Main"), QStringLiteral("PrintImage"), TBase::ProgramFolder},
        {ClientSettingsKeys::LiveUpdate, QStringLiteral("MainDir"), TBase::ProgramFolder},
        {QStringLiteral("Help"), QString(), TBase::ProgramFolder},
        {QStringLiteral("Main"), QStringLiteral("TemplateDir"), TBase::UserFolder},
        {QStringLiteral("Main"), QStringLiteral("FiltersDir"), TBase::UserFolder},
        {ClientSettingsKeys::LiveUpdate, QStringLiteral("SendDir"), TBase::UserFolder},
    };
}

QList<TRelativeSetting> UpdateClientSettings()
{
    return {
        {ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::PKCSTrustStore, TBase::SettingsFolder},
        {ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::InstalledIniName, TBase::UserFolder},
        {ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::PKCSDir, TBase::UserFolder},
        {ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::InstDir, TBase::UserFolder},
        {ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::MaintDir, TBase::UserFolder},
        {ClientSettingsKeys::LiveUpdate, ClientSettingsKeys::UpdateDir, TBase::UserFolder},
    };
}

bool CreateFromDefault(const QString &iniFileName, const QString &defaultFile,
                       const QString &programFolder, const QString &userFolder,
                       const QList<TRelativeSetting> &settings)
{
    // An existing settings file is never overwritten, and the default must be a regular file; both
    // cases return false with nothing written.
    if (QFileInfo::exists(iniFileName) || !QFileInfo(defaultFile).isFile())
        return false;
    const TIniFile defaults(defaultFile);
    TIniChanges changes;
    for (const TRelativeSetting &setting : settings) {
        const QString base = baseFolder(setting.base, defaultFile, programFolder, userFolder);
        const QStringList keys = setting.key.isEmpty() ? defaults.ReadSection(setting.section)
                                                       : QStringList{setting.key};
        for (const QString &key : keys) {
            // Only keys present in the default file are rewritten; listed keys that are missing
            // from it are not added.
            if (defaults.ValueExists(setting.section, key))
                changes.WriteString(setting.section, key,
                                    absoluteBelow(base, defaults.ReadString(setting.section, key, {})));
        }
    }
    // The new file starts as the default file's own lines, so its comments and other keys carry
    // over unchanged; Save raises EIniFileError when writing fails.
    TIniDocument document = TIniDocument::Load(defaultFile);
    changes.ApplyTo(document);
    document.Save(iniFileName);
    return true;
}

QString InstalledFilePath(const QString &stored, const QString &section, const QString &key,
                          const QString &defaultFile, const QString &programFolder,
                          const QList<TRelativeSetting> &settings)
{
    // Only absolute stored values are examined; blank and relative ones come back unchanged.
    if (stored.trimmed().isEmpty() || Paths::isRelative(stored))
        return stored;
    const TRelativeSetting *setting = settingOf(settings, section, key);
    // Settings with no table entry, and user-folder settings, are never replaced.
    if (!setting || setting->base == TBase::UserFolder)
        return stored;
    const QString defaultValue = TIniFile(defaultFile).ReadString(section, key, QString());
    const QString own = absoluteBelow(baseFolder(setting->base, defaultFile, programFolder, QString()), defaultValue);
    // The replacement must be an absolute path that exists; otherwise the stored value stays.
    if (Paths::isRelative(own) || !QFileInfo::exists(own))
        return stored;
    // The program name is the default file's base name, so "tool.ini" names "tool". An existing
    // path is replaced when it lies in another such folder; a missing one is replaced when it ends
    // with the default's relative value.
    const bool replaced = QFileInfo::exists(stored)
                              ? inOtherProgramFolder(stored, QFileInfo(defaultFile).completeBaseName(), programFolder)
                              : namesTheDefaultOfAFolder(stored, defaultValue);
    return replaced ? own : stored;
}

} // namespace SettingsDefaults
