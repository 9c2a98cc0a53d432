#pragma once

#include <QString>

class EIniFileError;

// What the payment tool shows for a settings write it could not make: a
// write the system refused says "Cannot write file "…". <reason>" in the
// user's language, as every other refused write does; a write given up
// while another copy held the settings' lock says so, naming the settings
// file; a refused name or value says which and why.
QString IniFileErrorText(const EIniFileError &error);
