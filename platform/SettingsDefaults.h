#pragma once

#include <QList>
#include <QString>

// Default settings files that the build and the install put beside the
// programs, and the user settings files made from them. In a default file,
// paths are relative: those of installed files to the program folder (or, for
// files an administrator adds, to the folder the default file lies in), those
// of folders and files a program writes to the user's "Brenvik Tool" folder.
// A user's file holds them absolute. Both programs make their files here.
namespace SettingsDefaults {

struct TRelativeSetting {
    // SettingsFolder: the folder the default file really lies in, its links
    // followed (the program folder of the build, /etc/brenviktool when installed).
    enum class TBase { ProgramFolder, SettingsFolder, UserFolder };

    QString section;
    // Empty: every key of the section.
    QString key;
    TBase base;
};

// The payment tool's settings file ("Brenviktool.ini").
QList<TRelativeSetting> PaymentToolSettings();
// The update client's settings file ("LUBrenviktool.ini").
QList<TRelativeSetting> UpdateClientSettings();

// When `iniFileName` does not exist and `defaultFile` does, writes
// `iniFileName` atomically as a copy of `defaultFile` with the relative values
// of `settings` made absolute below `programFolder` or `userFolder`; blank
// values stay blank. Answers whether it wrote the file; raises EIniFileError
// when the file cannot be written.
bool CreateFromDefault(const QString &iniFileName, const QString &defaultFile,
                       const QString &programFolder, const QString &userFolder,
                       const QList<TRelativeSetting> &settings);

// The value a program uses for the installed-file setting `section`/`key`
// (one of `settings` with a ProgramFolder or SettingsFolder base) whose value
// in the user's file is `stored`. A user's file names installed files by the
// absolute paths of the copy that made it; when such a path lies in the
// program folder of another copy (a folder that holds a program and a default
// file named like `defaultFile`'s program), or no longer exists and is the
// default's value in some folder (".../dtd" for "dtd"), the value of
// `defaultFile` for this program in `programFolder` takes its place, when
// that file exists. Blank, relative and other paths stay as stored.
QString InstalledFilePath(const QString &stored, const QString &section, const QString &key,
                          const QString &defaultFile, const QString &programFolder,
                          const QList<TRelativeSetting> &settings);

} // namespace SettingsDefaults
