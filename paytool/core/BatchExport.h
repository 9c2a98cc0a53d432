#pragma once

#include <QString>

class TMainDocument;

// The two text forms of a batch besides its XML file, written from the
// document's stored payments. Both files are Windows-1252 with CR LF and
// are written to a temporary file renamed over `fileName` only when
// complete, so a failure never leaves a partial file under that name.

// The CSV fee list: a header row, then one row per selected fee (a payment
// without a selected fee gives one row of its six payment columns). 0 on
// success; 1 on failure with `message` set to "ERROR: " and the reason in
// quotes (a blank file name gives 1 without a message).
int ExportCsv(const TMainDocument &document, const QString &fileName, QString &message);

// The diskette payment file of fixed-width lines. Returns 0; a failure to
// write raises Exception with the reason (`message` is not used).
int ExportDiskette(const TMainDocument &document, const QString &fileName, QString &message);
