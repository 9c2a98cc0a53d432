#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share: one private folder per run in which every file
// is read and written (the known folders point into it), the input as a file
// there, and silent message boxes. scripts/fuzz runs each target from a
// program folder of its own holding copies of the installed data files, so
// that a run as root touches nothing else.
namespace FuzzSupport {

// The private folder of this run, created on first use and removed at exit.
QString Folder();

// Writes the input to `name` in the private folder and answers its path.
QString InputFile(const QString &name, const uint8_t *data, size_t size);

// A fresh, empty folder `name` inside the private folder.
QString FreshFolder(const QString &name);

// Sets up the payment tool once, on the program folder the target runs from.
void StartPaytool();

// The installed current template, as the payment tool's tests use it.
QString TemplateFile();

// Ends the run as a finding: what did not hold is written to standard error
// and the process aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const QString &what);

} // namespace FuzzSupport
