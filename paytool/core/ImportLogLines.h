#pragma once

#include <QString>

// The import log's line forms, naming the text, the file being read as the
// user gave it and the line the text is about:
//   WARNING: "text". At file "name"; At line 12.
//   ERROR: "text". At file "name"; At line 12.
QString ImportWarningLine(const QString &text, const QString &fileName, int line);
QString ImportErrorLine(const QString &text, const QString &fileName, int line);

// The line of a failure that names no file: ERROR: "text" (with a blank at the end).
QString ImportFailureText(const QString &text);
