#include "AddressSpaceReserve.h"
#include "AllocatorArenas.h"
#include "DisplayCheck.h"
#include "ProgramBody.h"
#include "TMessageFormPresenter.h"

#include "TApplication.h"

#include <QApplication>

#include <cstdio>

namespace {

// The address space the program maps from here to its first window, with
// room to spare. With less, Qt's display connection or window could not be
// made, and Qt ends the program by a signal or waits for a thread it could
// not create.
constexpr size_t StartAddressSpace = size_t(64) << 20;

bool HasRoomToStart()
{
    return TAddressSpaceReserve(StartAddressSpace).IsHeld();
}

} // namespace

int main(int argc, char **argv)
{
    BoundAllocatorArenas();
    if (!HasRoomToStart()) {
        std::fputs("Brenviktool: not enough memory to start: less than 64 MiB of address space is left "
                   "(ulimit -v)\n",
                   stderr);
        return 3;
    }
    if (!HasDisplay()) {
        std::fputs("Brenviktool: no display; the payment tool needs an X or Wayland display\n", stderr);
        return 2;
    }
    TApplication app(argc, argv);
    QApplication::setWindowIcon(ApplicationIcon());
    // The installed desktop entry's id, by which a Wayland desktop finds the
    // entry (name and icon) of the running window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Brenviktool"));
    // Every message box of the program opens the message dialog.
    InstallMessageFormPresenter();
    return RunProgramBody(QApplication::arguments().mid(1));
}
