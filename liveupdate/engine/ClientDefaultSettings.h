#pragma once

#include <QString>

// The update client's default settings file, which the build and the install
// put beside the program under the user's file name. The folders the client
// writes (PKCSDir, InstDir, MaintDir, UpdateDir) are named in it relative to
// the user's "Brenvik Tool" folder, installed files (PKCSTrustStore)
// relative to the program folder.
class TClientDefaultSettings
{
public:
    // When `iniFileName` does not exist, writes it from the default with every
    // relative path made absolute. False when there is still no settings file
    // afterwards (no default, or the file could not be written).
    static bool CreateSettingsFile(const QString &iniFileName);

    static QString DefaultFile();
};
