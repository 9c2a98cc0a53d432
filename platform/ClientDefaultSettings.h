#pragma once

#include <QString>

// The update client's default settings file "LUBrenviktool.ini", which the
// build and the install put beside the client. The folders the client writes
// (PKCSDir, InstDir, MaintDir, UpdateDir) are named in it relative to the
// user's "Brenvik Tool" folder, installed files (PKCSTrustStore) relative to
// the folder the default file lies in. The client makes its settings file from it at start;
// the payment tool does the same before it writes into a client file that
// does not exist yet, so that the file never lacks the client's folders.
class TClientDefaultSettings
{
public:
    static constexpr const char *DefaultFileName = "LUBrenviktool.ini";

    // When `iniFileName` does not exist, writes it (and its folder) from the
    // default in `clientFolder` with every relative path made absolute.
    // Answers whether a settings file exists afterwards (false: no default);
    // raises EIniFileError when the file cannot be written.
    static bool CreateSettingsFile(const QString &iniFileName, const QString &clientFolder);

    // The value the client in `clientFolder` uses for its installed-file
    // setting `section`/`key` (PKCSTrustStore), stored in the user's file as
    // `stored` (see SettingsDefaults::InstalledFilePath).
    static QString InstalledFilePath(const QString &section, const QString &key, const QString &stored,
                                     const QString &clientFolder);

    // The user's "Brenvik Tool" folder, below which the written folders lie.
    static QString UserFolder();
};
