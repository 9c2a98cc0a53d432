/*
 * Finds the client's default file in its folder and hands it, with the user's folder, to
 * SettingsDefaults, which either writes a user settings file from it or resolves an installed-file
 * path against it.
 */
#include "ClientDefaultSettings.h"

#include "KnownFolders.h"
#include "Paths.h"
#include "SettingsDefaults.h"

#include <QDir>
#include <QFileInfo>

bool TClientDefaultSettings::CreateSettingsFile(const QString &iniFileName, const QString &clientFolder)
{
    // An existing file is never rewritten.
    if (QFileInfo::exists(iniFileName))
        return true;
    if (clientFolder.trimmed().isEmpty())
        return false;
    const QString defaultFile = Paths::join(clientFolder, QString::fromLatin1(DefaultFileName));
    if (!QFileInfo(defaultFile).isFile())
        return false;
    // The target's folder is made first so that the write has somewhere to go.
    QDir().mkpath(QFileInfo(iniFileName).absolutePath());
    SettingsDefaults::CreateFromDefault(iniFileName, defaultFile, clientFolder, UserFolder(),
                                        SettingsDefaults::UpdateClientSettings());
    // Success is judged by the file existing afterwards.
    return QFileInfo::exists(iniFileName);
}

QString TClientDefaultSettings::InstalledFilePath(const QString &section, const QString &key,
                                                  const QString &stored, const QString &clientFolder)
{
    return SettingsDefaults::InstalledFilePath(stored, section, key,
                                               Paths::join(clientFolder, QString::fromLatin1(DefaultFileName)),
                                               clientFolder, SettingsDefaults::UpdateClientSettings());
}

QString TClientDefaultSettings::UserFolder()
{
    const QString common = KnownFolders::commonAppData();
    // A blank common application-data folder falls back to the program's own folder.
    return Paths::join(common.trimmed().isEmpty() ? KnownFolders::programFolder() : common,
                       QStringLiteral("Brenvik Tool"));
}
