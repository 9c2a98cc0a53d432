#pragma once

#include <QList>
#include <QString>

// Default settings files that the build and the install put beside the
// programs, and the user settings files made from them. In a default file,
// paths are relative: those of installed files to the program folder, those of
// folders and files a program writes to the user's "Brenvik Tool" folder. A
// user's file holds them absolute. Both programs make their files here.
namespace SettingsDefaults {

struct TRelativeSetting {
    enum class TBase { ProgramFolder, UserFolder };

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

} // namespace SettingsDefaults
