#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

std::function<bool(const QUrl &)> &handler()
{
    static std::function<bool(const QUrl &)> installed;
    return installed;
}

bool hand(const QUrl &url)
{
    return handler() ? handler()(url) : QDesktopServices::openUrl(url);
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

void setHandler(std::function<bool(const QUrl &)> replacement)
{
    handler() = std::move(replacement);
}

} // namespace ShellOpen
