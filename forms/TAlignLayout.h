#pragma once

#include "TControl.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QWidget;

// The class library's Align and Anchors for one container's client widget.
// Aligned children are placed kind by kind (alTop, alBottom, alLeft, alRight,
// alClient), each kind in creation order, skipping hidden ones: top and bottom
// children take the full remaining width and keep their height, left and right
// children the remaining height and keep their width, an alClient child fills
// what is left. A child with alNone keeps the distances its Anchors name: to
// the right and bottom edges when anchored there (stretching when anchored on
// both sides, moving by half the change when anchored on neither).
class TAlignLayout final : public QObject
{
    Q_OBJECT

public:
    explicit TAlignLayout(QWidget *client);

    // `control` is the child's control, or nullptr for a plain Qt widget. A
    // control being built is not yet found by a cast from its widget, and
    // the layout looks at every child on every pass, so it is told once.
    void Add(QWidget *child, TControl *control);
    void Remove(QWidget *child);
    QList<QWidget *> Children() const;

    // Records the child's present rectangle as the one its anchors keep.
    void NoteBounds(QWidget *child);
    void Realign();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        TControl *control;  // lives as long as the entry: it removes itself
        QRect assigned;     // where this layout last put it
        QRect origin;       // the rectangle its anchors are relative to...
        QSize originClient; // ...taken at this client size
    };

    Entry *Find(const QWidget *child);
    static TAlign AlignOf(const Entry &e);
    void PlaceAligned(QRect &remaining);
    void PlaceAnchored(const QSize &client);

    QWidget *m_client;
    std::vector<Entry> m_entries;
    QSize m_lastClient;
    bool m_aligning = false;
};
