#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The lines of the CSV, diskette and log text files: Windows-1252 with CR LF.

// The lines of an imported file (UTF-8 when it starts with the UTF-8
// byte-order mark). CR LF, LF and CR each end a line; a last line end gives
// no empty line after it. A line of a file marked as UTF-8 that is not valid
// UTF-8 is read as Windows-1252, never with replacement characters, and its
// number (from 1) added to `notUtf8Lines`. Raises Exception with the
// system's text when the file cannot be read.
QStringList ReadImportedLines(const QString &fileName, QList<int> *notUtf8Lines = nullptr);

// Writes `content` as a user file (WriteUserFile): through a temporary file
// renamed over `fileName` only when complete, refusing a file that another
// program holds. A failure leaves any old file as it was and raises
// Exception (EFOpenError for a held file).
void WriteTextFile(const QString &fileName, const QByteArray &content);

// `line` in Windows-1252 ended by CR LF.
QByteArray EncodeTextLine(const QString &line);

// `text` with every CR and LF, and with `tabs` every TAB, as one blank: a
// field never breaks the line of a line-based file.
QString FieldOnOneLine(QString text, bool tabs);
