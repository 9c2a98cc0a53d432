#pragma once

#include "TMLForm.h"
#include "TWaitNotice.h"

#include <memory>

class Te3_Label;

// The waiting notice shown while a package's signature is checked.
class TFormWait final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormWait(QWidget *owner = nullptr);

    // Sets the caption and widens the notice until the title bar shows it whole.
    void FitCaption(const QString &caption, QWidget *owner);
    // The text of the notice.
    void SetText(const QString &text);

private:
    // The components on the form.
    Te3_Label *Label1;

    void CentreOver(QWidget *owner);
};

// Shows the waiting notice for the package manager: application-modal and
// without blocking, painted before the check starts; freed when it ends.
class TWaitNoticeWindow final : public TWaitNotice
{
public:
    explicit TWaitNoticeWindow(QWidget *owner = nullptr) : m_owner(owner) {}
    ~TWaitNoticeWindow() override;

    void Open(const QString &caption, const QString &text) override;
    void Close() override;

    TFormWait *Form() const { return m_form.get(); }

private:
    QWidget *m_owner;
    std::unique_ptr<TFormWait> m_form;
};
