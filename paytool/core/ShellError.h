#pragma once

// Explains a failed shell open (ShellOpen::open's Windows result code) in a
// plain message box. Codes above 32 (success) and codes without an
// explanation show nothing.
void ShowShellError(int code);
