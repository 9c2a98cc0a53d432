/*
 * Resolves a target to a URL and hands it to whichever handler is installed. A text whose scheme
 * has two or more letters goes as a link; anything else is checked as a local path and sent as a
 * file URL. Two function-local statics hold the handlers, and a test handler, when set, shadows
 * the desktop one.
 */
#include "ShellOpen.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Handler = std::function<bool(const QUrl &)>;

Handler &desktopHandler()
{
    static Handler installed;
    return installed;
}

Handler &testHandler()
{
    static Handler installed;
    return installed;
}

bool hand(const QUrl &url)
{
    // An empty test handler falls back to the desktop one; with neither installed, the call
    // answers false.
    const Handler &handler = testHandler() ? testHandler() : desktopHandler();
    return handler && handler(url);
}

// "mailto:x", "https://x": a scheme of two letters or more (a single letter
// before ":" would be a Windows drive).
bool isLink(const QString &target)
{
    const qsizetype colon = target.indexOf(u':');
    if (colon < 2)
        return false;
    const QUrl url(target);
    return url.isValid() && url.scheme().size() == colon;
}

} // namespace

namespace ShellOpen {

int open(const QString &target)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return FileNotFound;
    if (isLink(trimmed))
        return hand(QUrl(trimmed)) ? Success : NoAssociation;
    const QFileInfo file(trimmed);
    if (!file.exists())
        return file.absoluteDir().exists() ? FileNotFound : PathNotFound;
    return hand(QUrl::fromLocalFile(file.absoluteFilePath())) ? Success : NoAssociation;
}

void setDesktopHandler(std::function<bool(const QUrl &)> handler)
{
    desktopHandler() = std::move(handler);
}

void setHandler(std::function<bool(const QUrl &)> replacement)
{
    testHandler() = std::move(replacement);
}

} // namespace ShellOpen
