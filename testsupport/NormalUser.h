#pragma once

#include <QString>

// Runs part of a test as a normal user, where the test program runs as root
// (as CI does) and a read-only file would not make a write fail: the test
// program starts itself again, as the user "nobody" through setpriv, with
// one child test selected and a variable that tells that test what to do.
namespace NormalUser {

// Why no part can run as a normal user here; empty when one can.
QString unavailableReason();

// A new folder below /tmp that the normal user owns.
QString ownedDir(const QString &name);

// Runs `childTest` (a gtest filter) of this test program as the normal user,
// with `variable` set to `value`; true when it passed. `output` gets what it
// wrote.
bool runChildTest(const QString &childTest, const QString &variable, const QString &value, QString &output);

} // namespace NormalUser
