#pragma once

#include <QString>

// The default setup that the build and the install put beside the program:
// a settings file of the same name as the user's, whose read-only data paths
// (DTDDir, PrintXSLT, PrintImage, MainDir, [Help]) are relative to the
// program folder and whose per-user folders (TemplateDir, FiltersDir,
// SendDir) are relative to the user's "Brenvik Tool" folder.
class TDefaultSettings
{
public:
    // When `iniFileName` does not exist, writes it from the default beside the
    // program with every relative path made absolute. A default that is
    // missing leaves nothing to do; a file that cannot be written is reported
    // as a message, and the program runs on its built-in defaults.
    static void CreateSettingsFile(const QString &iniFileName);

    // When the update client's settings file `iniFileName` does not exist,
    // writes it from the client's default in `clientFolder`, so that the
    // payment tool's live-update settings never start a client file without
    // the client's own keys. Failures are reported as for CreateSettingsFile.
    static void CreateUpdateClientSettingsFile(const QString &iniFileName,
                                               const QString &clientFolder);

    // Creates each per-user folder that does not exist yet; a new template or
    // filter folder receives copies of the installed samples ("templates" and
    // "filters" beside the program). Blank folders are not configured and are
    // left alone.
    static void PrepareUserFolders(const QString &templateDir, const QString &filtersDir,
                                   const QString &sendDir);

    // The value this program uses for the installed-file setting
    // `section`/`key` of the user's settings file `iniFileName`, stored as
    // `stored`: a path into the program folder of another copy, or one that
    // no longer exists, gives way to this program's own file.
    static QString InstalledFilePath(const QString &iniFileName, const QString &section,
                                     const QString &key, const QString &stored);

    // The folder the program file is in.
    static QString ProgramFolder();
};
