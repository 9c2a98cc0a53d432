#pragma once

#include <QAction>
#include <QList>
#include <QPointer>

#include <memory>

class QMenu;

// One item of a main or pop-up menu. Its class name is the class library's,
// which the translation walk recognises: it translates the published Caption
// and Hint (a plain QAction's "text" would give other keys). Created with a
// menu or another item as parent, it is appended to that parent's items.
class TMenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)

public:
    explicit TMenuItem(QObject *parent);
    ~TMenuItem() override;

    // "-" makes the item a separator.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &value);
    // The class library's names for the item's state, so that windows set
    // menu items as they set controls.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool value) { setVisible(value); }

    QList<TMenuItem *> Items() const;
    // The drop-down holding the sub-items; created with the first sub-item.
    QMenu *SubMenu() const { return m_subMenu.get(); }

private:
    void AddSubItem(TMenuItem *item);

    QString m_caption;
    QString m_hint;
    QList<QPointer<TMenuItem>> m_items;
    std::unique_ptr<QMenu> m_subMenu;
};
