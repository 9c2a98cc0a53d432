/*
 * Reads and replaces the text on the application clipboard through Qt.
 */
#include "TClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace TClipboard {

QString AsText()
{
    return QGuiApplication::clipboard()->text();
}

void SetAsText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

} // namespace TClipboard
