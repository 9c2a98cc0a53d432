#pragma once

#include "TControl.h"

#include <QString>
#include <QWidget>

// The bar along the bottom of a window that shows one text in one sunken
// panel across its width. Its text is set by the program (it is no
// translated control); it starts aligned to the bottom, 19 pixels high.
class TStatusBar : public QWidget, public TControl
{
    Q_OBJECT

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    QString PanelText() const { return m_text; }
    void SetPanelText(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
