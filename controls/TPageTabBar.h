#pragma once

#include <QTabBar>

#include <functional>

// The tab row of the page control. Qt's bar always selects a tab and acts
// on presses and keys by itself; this one paints the selection the page
// control holds (none is possible) and each tab's highlight, and hands
// presses and arrow keys to the page control, which asks OnChanging before
// anything changes. It is none of the form's controls.
class TPageTabBar final : public QTabBar
{
    Q_OBJECT

public:
    explicit TPageTabBar(QWidget *parent);

    // The tab drawn as selected, -1 for none.
    int ShownIndex() const { return m_shownIndex; }
    void SetShownIndex(int index);
    bool TabHighlighted(int index) const;
    void SetTabHighlighted(int index, bool value);

    // The user asks for tab `index` (a press or an arrow key).
    std::function<void(int index)> OnUserSelect;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    int m_shownIndex = -1;
    QList<bool> m_highlighted;
};
