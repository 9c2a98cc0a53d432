#include "TApplication.h"

#include "EventGuard.h"
#include "TAcceleratorDispatcher.h"
#include "TAccessibleFactory.h"
#include "KnownFolders.h"
#include "Paths.h"
#include "PooledThreads.h"
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QThreadPool>

namespace {

// The windows' pixel sizes were laid out for an 8 point font at 96 dpi with
// the width of Arial; Liberation Sans has Arial's metrics. The size is given
// in pixels (8 * 96 / 72, rounded as the class library rounds it) so that a
// screen of another dpi keeps the captions inside their controls.
constexpr int ApplicationFontPixels = 11;

} // namespace

QFont ApplicationFont()
{
    QFont font;
    if (QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))) {
        font.setFamily(QStringLiteral("Liberation Sans"));
    } else {
        font.setFamily(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(ApplicationFontPixels);
    return font;
}

QIcon ApplicationIcon()
{
    const QString folder = Paths::join(KnownFolders::programFolder(), QStringLiteral("icons"));
    QIcon icon;
    // A file that is missing or unreadable adds no size.
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(Paths::join(folder, QStringLiteral("brenviktool-%1.png").arg(size)));
    return icon;
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    setFont(ApplicationFont());
    InstallAccessibleFactory();
    // Alt with a character reaches the windows' accelerators, never an edit.
    TAcceleratorDispatcher::Instance();
    ShellOpen::setDesktopHandler([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    // The pool the windows are painted with, small and ready before the
    // memory may run short. Creating its threads takes milliseconds the
    // first paint need not wait for; the pool is safe to use from any thread.
    BoundPool(*QThreadPool::globalInstance());
    m_poolStarter = std::thread([] { StartPooledThreads(*QThreadPool::globalInstance()); });
}

TApplication::~TApplication()
{
    m_poolStarter.join();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (m_altGuard.Drop(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEventException(std::current_exception());
        return false;
    }
}
