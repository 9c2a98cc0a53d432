/*
 * Connects this program's settings defaults to the shared settings-default and update-client
 * routines, with the program folder as the base for relative paths. An EIniFileError raised while
 * writing a settings file is caught and shown as an error message box, and the call then returns
 * normally; other exceptions propagate. Per-user folders are created only when missing, and a new
 * template or filter folder is seeded from the program's sample folder.
 */
#include "DefaultSettings.h"

#include "ClientDefaultSettings.h"
#include "EIniFileError.h"
#include "IniFileErrorText.h"
#include "FileUtils.h"
#include "KnownFolders.h"
#include "MainIniStorage.h"
#include "MessageNotifier.h"
#include "Paths.h"
#include "ProgramGlobals.h"
#include "SettingsDefaults.h"

#include <QDir>
#include <QFileInfo>

namespace {

void createSeeded(const QString &folder, const QString &samples)
{
    // An existing folder is never reseeded, so samples are copied only at creation and the user's
    // own files are not overwritten.
    if (folder.trimmed().isEmpty() || QFileInfo::exists(folder))
        return;
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    if (!samples.isEmpty())
        CopyFilesByMask(QStringLiteral("*"), samples, folder, nullptr);
}

void showError(const EIniFileError &error)
{
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), IniFileErrorText(error),
                           {QStringLiteral("&OK")});
}

// The default of the same name in `programFolder`.
void createFromDefault(const QString &iniFileName, const QString &programFolder,
                       const QList<SettingsDefaults::TRelativeSetting> &settings)
{
    try {
        // The default is the file of the same name in the program folder, so a user file named
        // x.ini is created from programFolder/x.ini. The common application-data folder is passed
        // along with it.
        SettingsDefaults::CreateFromDefault(
            iniFileName, Paths::join(programFolder, QFileInfo(iniFileName).fileName()), programFolder,
            TMainIniStorage::GetCommonAppDataFolder(), settings);
    } catch (const EIniFileError &error) {
        // Reporting here, instead of rethrowing, lets startup continue on the built-in defaults.
        showError(error);
    }
}

} // namespace

QString TDefaultSettings::ProgramFolder()
{
    const QString program = GetProgramFileName();
    // An empty program file name falls back to the known program folder, not to the current
    // directory.
    return program.isEmpty() ? KnownFolders::programFolder() : QFileInfo(program).absolutePath();
}

void TDefaultSettings::CreateSettingsFile(const QString &iniFileName)
{
    createFromDefault(iniFileName, ProgramFolder(), SettingsDefaults::PaymentToolSettings());
}

QString TDefaultSettings::InstalledFilePath(const QString &iniFileName, const QString &section,
                                           const QString &key, const QString &stored)
{
    const QString programFolder = ProgramFolder();
    // The default file beside the program gives the reference value that a stale stored path
    // yields to.
    return SettingsDefaults::InstalledFilePath(stored, section, key,
                                               Paths::join(programFolder, QFileInfo(iniFileName).fileName()),
                                               programFolder, SettingsDefaults::PaymentToolSettings());
}

void TDefaultSettings::CreateUpdateClientSettingsFile(const QString &iniFileName,
                                                      const QString &clientFolder)
{
    try {
        // Client failures are reported in the same message box form as the tool's own settings
        // file.
        TClientDefaultSettings::CreateSettingsFile(iniFileName, clientFolder);
    } catch (const EIniFileError &error) {
        showError(error);
    }
}

void TDefaultSettings::PrepareUserFolders(const QString &templateDir, const QString &filtersDir,
                                          const QString &sendDir)
{
    const QString programFolder = ProgramFolder();
    createSeeded(templateDir, Paths::join(programFolder, QStringLiteral("templates")));
    createSeeded(filtersDir, Paths::join(programFolder, QStringLiteral("filters")));
    // The send folder has no samples and is only created.
    createSeeded(sendDir, QString());
}
