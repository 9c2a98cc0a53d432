#pragma once

#include "TStringListExt.h"

#include <QString>

// Sends one plain-text mail and waits for the conversation to end.
// `recipients` holds one or more addresses per line, separated by line breaks;
// they are trimmed and blank ones skipped, and the "To" header names the first.
// Answers -1 when the server or every recipient is blank or when the sender or
// a recipient would break a header line; else 0 when the mail was accepted, or
// the error code of the failed step. `transcript` (may be none) receives the
// conversation.
int SendMail(const QString &server, const QString &from, const QString &recipients, TStringListExt *transcript,
             const QString &body, const QString &subject);
