#pragma once

#include <QString>

class TMainDocument;

// What the benchmarks share: the payment tool started on the program folder
// of the build, its installed template and the generated batch.
namespace BenchSettings {

// Starts the settings store on the build's program folder and its DTDs.
void startSettings();

// The folder of the installed DTDs.
QString dtdFolder();

// The installed template the benchmark batches are made on.
QString templateFile();

// Adds `count` payments to `document` (on the installed template), a mix of
// three fee sets with designated states, and fills in the header.
void fillBatch(TMainDocument &document, int count);

} // namespace BenchSettings
