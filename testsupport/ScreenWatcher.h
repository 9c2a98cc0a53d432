#pragma once

#include <QRect>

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

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
