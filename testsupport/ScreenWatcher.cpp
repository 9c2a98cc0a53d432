/*
 * Samples the X screen from a thread of its own. TState::run fingerprints the cursor image and the
 * watched rectangle every 2 ms, and under the mutex appends each sight that differs from the
 * previous one. When the predicate set by ReactTo accepts a sight, run takes the predicate out and
 * runs xdotool once. The constructor opens a separate display connection and starts the thread
 * only when XFixes is present; the destructor sets stop and joins before closing that connection.
 * Seen, Last and ReactTo share the list and the reaction with run through the mutex, while stop
 * and reacted are atomics read without it.
 */
#include "ScreenWatcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawnp so that xdotool inherits this process's environment, $DISPLAY included.
extern char **environ;

namespace {

// FNV-1a over the bytes of an image: equal pixels, equal fingerprint.
unsigned long fingerprint(const unsigned char *bytes, size_t length, unsigned long hash = 1469598103934665603ul)
{
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ul;
    return hash;
}

// Runs xdotool with `arguments` and waits for it; true when it ended well.
bool runXdotool(const QStringList &arguments)
{
    std::vector<std::string> words{"xdotool"};
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    // argv points into the strings of `words`, so `words` must outlive the spawn and must not grow
    // after this loop.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // True only when the reaped child exited normally with status 0; a signal or a failed waitpid
    // gives false.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

struct TScreenWatcher::TState {
    Display *display = nullptr;
    QRect area;
    std::atomic<bool> stop {false};
    mutable std::mutex mutex;
    std::vector<TSight> seen;
    std::function<bool(const TSight &)> reactTo;
    QStringList reaction;
    std::atomic<bool> reacted {false};
    std::thread thread;

    unsigned long cursorFingerprint() const
    {
        XFixesCursorImage *cursor = XFixesGetCursorImage(display);
        // A failed grab yields 0, which run records like any other fingerprint.
        if (!cursor)
            return 0;
        const size_t pixels = size_t(cursor->width) * cursor->height;
        unsigned long hash = fingerprint(reinterpret_cast<const unsigned char *>(cursor->pixels),
                                         pixels * sizeof(unsigned long));
        hash = fingerprint(reinterpret_cast<const unsigned char *>(&cursor->width), sizeof cursor->width, hash);
        XFree(cursor);
        return hash;
    }

    unsigned long areaFingerprint() const
    {
        XImage *image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long hash =
            fingerprint(reinterpret_cast<const unsigned char *>(image->data), size_t(image->bytes_per_line) * image->height);
        XDestroyImage(image);
        return hash;
    }

    void run()
    {
        while (!stop) {
            const TSight sight {cursorFingerprint(), areaFingerprint()};
            std::function<bool(const TSight &)> react;
            QStringList arguments;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                // Only a sight that differs from the last recorded one is appended, so a steady
                // screen adds nothing, while A, B, A gives three entries.
                if (seen.empty() || seen.back().Cursor != sight.Cursor || seen.back().Area != sight.Area)
                    seen.push_back(sight);
                if (reactTo && reactTo(sight)) {
                    // Swapping leaves reactTo empty, so the reaction fires once; xdotool then runs
                    // outside the lock, so Seen and ReactTo are not blocked while it is waited
                    // for.
                    react.swap(reactTo);
                    arguments = reaction;
                }
            }
            if (react)
                reacted = runXdotool(arguments);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TScreenWatcher::TScreenWatcher(const QRect &area) : m_state(std::make_unique<TState>())
{
    m_state->area = area;
    m_state->display = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    // Without a display or XFixes no thread starts, so Watching stays false and Seen stays empty;
    // a display that did open is still closed by the destructor.
    if (!m_state->display || !XFixesQueryExtension(m_state->display, &eventBase, &errorBase))
        return;
    // The thread holds the raw TState pointer, which stays valid because the destructor joins
    // before m_state is freed.
    m_state->thread = std::thread([state = m_state.get()] { state->run(); });
}

TScreenWatcher::~TScreenWatcher()
{
    m_state->stop = true;
    if (m_state->thread.joinable())
        m_state->thread.join();
    if (m_state->display)
        XCloseDisplay(m_state->display);
}

bool TScreenWatcher::Watching() const
{
    return m_state->thread.joinable();
}

std::vector<TScreenWatcher::TSight> TScreenWatcher::Seen() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->seen;
}

TScreenWatcher::TSight TScreenWatcher::Last() const
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->seen.empty() ? TSight() : m_state->seen.back();
}

void TScreenWatcher::ReactTo(std::function<bool(const TSight &)> seen, const QStringList &arguments)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    // Reacted reads false again until this new reaction has run.
    m_state->reacted = false;
    m_state->reaction = arguments;
    m_state->reactTo = std::move(seen);
}

bool TScreenWatcher::Reacted() const
{
    return m_state->reacted;
}
