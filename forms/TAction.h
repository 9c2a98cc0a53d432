#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QShortcut;
class TActionList;
class TControl;
class TMenuItem;

// A command shared by the menu items and buttons bound to it: its Caption,
// Hint, Enabled, Checked and Visible are written into every client when they
// change, a click on a client executes it, and its ShortCut works anywhere in
// the window that owns its action list. Created with its action list as
// parent.
class TAction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
    using TNotifyEvent = std::function<void()>;

    explicit TAction(QObject *parent = nullptr);
    ~TAction() override;

    TActionList *ActionList() const { return m_list; }

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence &value);

    // Runs OnUpdate, which sets Enabled (and the rest) from the program's
    // state; false when there is none.
    bool Update();
    // Runs Update, then OnExecute when the action is enabled; true when
    // OnExecute ran.
    bool Execute();

    // Binds a menu item: it shows the action's texts, state and shortcut and
    // executes the action when chosen.
    void AddMenuItem(TMenuItem *item);
    // Binds a control: the action writes its Caption (into a published
    // "Caption"), Hint, Enabled, Checked (into a published "Checked") and
    // Visible, and `onClick`, the control's click event, executes the action.
    void AddControl(TControl *control, TNotifyEvent &onClick);

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

private:
    struct Client {
        QPointer<QObject> object;
        TMenuItem *item;     // null for a control
        TControl *control;   // null for a menu item
    };

    void ApplyAll(const Client &client) const;
    void ApplyCaption(const Client &client) const;
    void ApplyHint(const Client &client) const;
    void ApplyEnabled(const Client &client) const;
    void ApplyChecked(const Client &client) const;
    void ApplyVisible(const Client &client) const;
    void ApplyShortCut(const Client &client) const;
    template <class Apply>
    void ForEachClient(Apply apply);

    TActionList *m_list = nullptr;
    QString m_caption;
    QString m_hint;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_visible = true;
    QKeySequence m_shortCut;
    QShortcut *m_shortcut = nullptr; // a Qt child of the list's window
    std::vector<Client> m_clients;
};
