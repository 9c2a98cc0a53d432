#pragma once

#include "TControl.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

// The bar between two aligned controls that the user drags to resize them:
// it resizes the control aligned to the same side right before it (left of
// an alLeft splitter, below an alBottom one), never below MinSize nor beyond
// the room that leaves the rest of the container at least MinSize, and
// within the control's own minimum and maximum size. It starts aligned left
// and 3 pixels wide; a splitter between rows is given alTop or alBottom
// before its height, as an aligned control takes the height it has then.
class TSplitter : public QWidget, public TControl
{
    Q_OBJECT

public:
    explicit TSplitter(QWidget *parent = nullptr);

    int MinSize() const { return m_minSize; }
    void SetMinSize(int value) { m_minSize = value; }

    // The control the splitter resizes now, or nullptr.
    QWidget *ResizedControl() const;

    // After the user has moved the splitter.
    std::function<void()> OnMoved;

protected:
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool Horizontal() const;
    int SizeOf(const QWidget *control) const;
    // The room the container leaves to its alClient part now.
    int FreeRoom() const;
    void Resize(int newSize);

    int m_minSize = 30;
    QPointer<QWidget> m_control;
    QPoint m_start;
    int m_startSize = 0;
    int m_maxSize = 0;
    bool m_moved = false;
};
