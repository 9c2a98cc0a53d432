#pragma once

#include "IMLTranslatable.h"
#include "TWinControl.h"

#include <QWidget>

#include <functional>

class Te3CustomPageControl;

// A page of the page control: a container aligned to the page area, shown
// only while it is the active page. It is one of its page control's controls
// (the translation walk reaches its children through it). Its tab shows
// exactly while it has a page control and TabVisible is set.
class Te3TabSheet : public QWidget, public TWinControl, public IMLTranslatable
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void()>;

    // A page created inside a page control joins it.
    explicit Te3TabSheet(QWidget *parent = nullptr);
    ~Te3TabSheet() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &value);
    Te3CustomPageControl *PageControl() const { return m_pageControl; }
    // Moves the page into `value` (at the end of its pages), or out of any.
    void SetPageControl(Te3CustomPageControl *value);
    // The position among the page control's pages, -1 without page control.
    int PageIndex() const;
    // Raises EListError for a position outside the pages.
    void SetPageIndex(int value);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool value);
    bool Highlighted() const { return m_highlighted; }
    void SetHighlighted(bool value);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int value);
    bool TabShowing() const { return m_tabShowing; }
    // The tab's position in the tab row, -1 while the tab is not showing.
    int TabIndex() const;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class Te3CustomPageControl;
    // The activation shows and hides pages; these raise OnShow and OnHide.
    void Activate();
    void Deactivate();
    void RunHandler(const TNotifyEvent &handler, const char *what);

    Te3CustomPageControl *m_pageControl = nullptr;
    QString m_caption;
    bool m_tabVisible = true;
    bool m_tabShowing = false;
    bool m_highlighted = false;
    int m_imageIndex = 0;
};
