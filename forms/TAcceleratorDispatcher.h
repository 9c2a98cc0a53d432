#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

// The one dispatcher of caption accelerators ("&Cancel": Alt+C) for every
// form. Alt+letter goes first to the main menu's titles (Qt's menu bar takes
// it as a shortcut before any key press is delivered), then to the controls
// of the active window in tab order, starting after the focused one: two
// controls sharing a letter are reached in turn. A character typed with Alt
// that no accelerator answers is not typed into a single-line edit.
class TAcceleratorDispatcher final : public QObject
{
    Q_OBJECT

public:
    static TAcceleratorDispatcher &Instance();

    // `owner` answers Alt+`key` (a Qt::Key of a letter or digit) by
    // `onPressed` while it is visible and enabled; key 0 removes it.
    void Set(QWidget *owner, int key, std::function<void()> onPressed);
    void Remove(const QWidget *owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TAcceleratorDispatcher();
    bool Dispatch(const QKeyEvent *event);
    static bool TypedWithAlt(const QKeyEvent &event);

    struct Entry {
        QPointer<QWidget> owner;
        int key;
        std::function<void()> onPressed;
    };
    std::vector<Entry> m_entries;
};
