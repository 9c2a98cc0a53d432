/*
 * Joins a page to the page control it is created in and leaves it when destroyed. Its setters
 * forward changes to the page control, which updates the tab. The page control shows and hides the
 * page through Activate and Deactivate, which also run OnShow and OnHide.
 */
#include "Te3TabSheet.h"

#include "ApplicationLogger.h"
#include "Te3CustomPageControl.h"

#include <exception>

Te3TabSheet::Te3TabSheet(QWidget *parent) : QWidget(ClientOf(parent)), TWinControl(this, parent)
{
    // The page fills the page area and stays hidden until it is activated.
    SetAlign(alClient);
    SetVisible(false);
    // Only a page control parent takes the page in.
    if (auto *pageControl = dynamic_cast<Te3CustomPageControl *>(From(parent)))
        pageControl->InsertPage(this);
}

Te3TabSheet::~Te3TabSheet()
{
    // This is skipped when the page control's destructor has already unlinked the page.
    if (m_pageControl)
        m_pageControl->RemovePage(this);
}

bool Te3TabSheet::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("CAPTION HINT", PropName);
}

QString Te3TabSheet::GetTranslationClass() const
{
    return QStringLiteral("Te3TabSheet");
}

void Te3TabSheet::SetCaption(const QString &value)
{
    m_caption = value;
    if (m_pageControl)
        m_pageControl->UpdateTabText(this);
}

void Te3TabSheet::SetPageControl(Te3CustomPageControl *value)
{
    if (value == m_pageControl)
        return;
    if (m_pageControl)
        m_pageControl->RemovePage(this);
    // nullptr leaves the page unlinked, with its parent unchanged.
    if (!value)
        return;
    SetParentControl(value);
    value->InsertPage(this);
}

int Te3TabSheet::PageIndex() const
{
    return m_pageControl ? int(m_pageControl->m_pages.indexOf(this)) : -1;
}

void Te3TabSheet::SetPageIndex(int value)
{
    if (m_pageControl)
        m_pageControl->MovePage(this, value);
}

void Te3TabSheet::SetTabVisible(bool value)
{
    if (value == m_tabVisible)
        return;
    m_tabVisible = value;
    if (m_pageControl)
        m_pageControl->UpdateTab(this);
}

void Te3TabSheet::SetHighlighted(bool value)
{
    m_highlighted = value;
    // While loading, the tab is not updated; the page control's Loaded applies the highlight.
    if (m_pageControl && !IsLoading())
        m_pageControl->UpdateTabHighlight(this);
}

void Te3TabSheet::SetImageIndex(int value)
{
    m_imageIndex = value;
    if (m_pageControl)
        m_pageControl->UpdateTabText(this);
}

int Te3TabSheet::TabIndex() const
{
    return m_pageControl ? m_pageControl->TabIndexOf(this) : -1;
}

void Te3TabSheet::Activate()
{
    // raise puts this page above the other pages in the page area.
    raise();
    SetVisible(true);
    RunHandler(OnShow, "OnShow");
}

void Te3TabSheet::Deactivate()
{
    SetVisible(false);
    RunHandler(OnHide, "OnHide");
}

// A failing handler must not stop the page change: it is recorded instead.
void Te3TabSheet::RunHandler(const TNotifyEvent &handler, const char *what)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception &error) {
        // Only std::exception is caught; it is logged at level 1 when a logger exists.
        if (TApplicationLogger *logger = ApplicationLogger())
            logger->Log(1, QStringLiteral("%1 of page %2: %3")
                               .arg(QLatin1String(what), objectName(), QString::fromUtf8(error.what())));
    }
}
