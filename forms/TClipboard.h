#pragma once

#include <QString>

// The class library's clipboard, as windows use it: its text.
namespace TClipboard {

QString AsText();
void SetAsText(const QString &text);

} // namespace TClipboard
