#pragma once

#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A second X client that looks at the screen while the program's own thread
// is busy (a long save runs on it and reads no event): on a thread of its
// own, with its own connection to the X server, it notes what the pointer's
// cursor looks like and what a rectangle of the screen shows, every few
// milliseconds, as a person looking at the screen would see them.
class TScreenWatcher
{
public:
    // What was seen once: the cursor image's fingerprint and that of the
    // watched rectangle's pixels.
    struct TSight {
        unsigned long Cursor = 0;
        unsigned long Area = 0;
    };

    // Watches `area` (in screen coordinates) on the display of
    // $DISPLAY. Seen() stays empty when the display or its XFixes extension
    // cannot be had.
    explicit TScreenWatcher(const QRect &area);
    ~TScreenWatcher();

    TScreenWatcher(const TScreenWatcher &) = delete;
    TScreenWatcher &operator=(const TScreenWatcher &) = delete;

    bool Watching() const;
    // What the watcher has seen so far, oldest first, each change once.
    std::vector<TSight> Seen() const;
    // The last thing seen, or a default sight when none.
    TSight Last() const;

    // The first time the watcher sees a sight that `seen` holds for, it
    // runs xdotool with `arguments` on its own thread and waits until it
    // has ended: real input given while the program's own thread is busy,
    // as a person acts on what the screen shows. Set before the sight can
    // come; one such reaction at a time.
    void ReactTo(std::function<bool(const TSight &)> seen, const QStringList &arguments);
    // Whether that xdotool ran and ended well; its events were then handled
    // by the X server.
    bool Reacted() const;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
