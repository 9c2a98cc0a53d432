/*
 * Creates a missing user settings file from the default file beside the program. Relative folder
 * entries are rewritten as absolute paths: the writable folders under the common data folder's
 * "Brenvik Tool" and the trust store under the program folder.
 */
#include "ClientDefaultSettings.h"

#include "EIniFileError.h"
#include "IniChanges.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "LiveUpdate.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Live Update");

void Resolve(const TIniFile &defaults, TIniChanges &changes, const QString &key, const QString &base)
{
    const QString value = defaults.ReadString(kSection, key, QString());
    // Blank and absolute values keep the default's text. Relative ones are joined to `base` and
    // cleaned of "." and "..".
    if (value.trimmed().isEmpty() || !Paths::isRelative(value))
        return;
    changes.WriteString(kSection, key, QDir::cleanPath(Paths::join(base, value)));
}

} // namespace

QString TClientDefaultSettings::DefaultFile()
{
    return Paths::join(KnownFolders::programFolder(), QStringLiteral("LUBrenviktool.ini"));
}

bool TClientDefaultSettings::CreateSettingsFile(const QString &iniFileName)
{
    if (QFileInfo::exists(iniFileName))
        return true;
    const QString defaultFile = DefaultFile();
    // Refuses when the target is the default file itself, so that the default is never rewritten.
    if (!QFileInfo(defaultFile).isFile() || QFileInfo(defaultFile) == QFileInfo(iniFileName))
        return false;
    const QString userFolder = GetCommonDataFolder() + QStringLiteral("Brenvik Tool");
    const TIniFile defaults(defaultFile);
    try {
        TIniChanges changes;
        for (const char *key : {"PKCSDir", "InstDir", "MaintDir", "UpdateDir"})
            Resolve(defaults, changes, QString::fromLatin1(key), userFolder);
        Resolve(defaults, changes, QStringLiteral("PKCSTrustStore"), KnownFolders::programFolder());
        TIniDocument settings = TIniDocument::Load(defaultFile);
        changes.ApplyTo(settings);
        // The target's folder is created first, because Save does not create it.
        QDir().mkpath(QFileInfo(iniFileName).absolutePath());
        settings.Save(iniFileName);
    } catch (const EIniFileError &) {
        return false;
    }
    // Success is judged by the file existing afterwards.
    return QFileInfo::exists(iniFileName);
}
