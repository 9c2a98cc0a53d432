#pragma once

#include <QString>

// Work that a user may wait for: an open, a save, an import, an export, a
// print preview, an update check. The code that does it says so with a
// TLongWork for as long as it runs, and its long loops call Tick now and
// then; the window shows it (busy cursor, status text) once it has lasted
// a while. The rules stay widget-free: the window installs the presenter.

// What the window does with long work. Calls come from the thread that runs
// the work, the user-interface thread.
class ILongWorkPresenter
{
public:
    virtual ~ILongWorkPresenter() = default;
    // The outermost work began; `text` says what it is ("Saving …"). With
    // `atOnce` it is shown at once: work that cannot tick.
    virtual void Begin(const QString &text, bool atOnce) = 0;
    // The work goes on: a chance to show it.
    virtual void Tick() = 0;
    // The outermost work ended, well or by an exception.
    virtual void End() = 0;
};

// Installs the presenter (none: nullptr); the caller keeps it alive.
void SetLongWorkPresenter(ILongWorkPresenter *presenter);

// While alive, `text` is the work being done. Work begun inside other work
// is part of it: the outer text stays.
class TLongWork
{
public:
    // Work that Ticks, and work made of one long call that cannot (a
    // transformation, a child program waited for), shown at once.
    enum TShow { WhenLong, AtOnce };

    explicit TLongWork(const QString &text, TShow show = WhenLong);
    ~TLongWork();

    TLongWork(const TLongWork &) = delete;
    TLongWork &operator=(const TLongWork &) = delete;

    // Called by loops that may take long (once per payment, per line).
    static void Tick();
};
