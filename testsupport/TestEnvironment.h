#pragma once

#include <QString>

// Every test program runs with its own common application data, common
// documents and temporary folders below one private temporary folder, so that
// tests never touch a user's settings and never see each other's files.
namespace TestEnvironment {

// The private root folder of this test run (created by the test main).
QString rootDir();

// A fresh, empty folder below the root for one test; `name` makes it readable.
QString freshDir(const QString &name);

// Points the known folders at folders below the root. Called by the test main
// before any test runs; tests may call it again after changing them.
void install();

} // namespace TestEnvironment
