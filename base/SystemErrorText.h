#pragma once

#include <QString>

// The system's text for an error number (errno), in the user's language: the
// texts a user meets when a file cannot be written or read ("Permission
// denied", "Read-only file system", ...) are translated, any other is the C
// library's English text.
QString SystemErrorText(int error);
