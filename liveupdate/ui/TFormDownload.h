#pragma once

#include "TMLForm.h"
#include "TransferProgressSink.h"

#include <memory>

class QMouseEvent;
class Te3_Gauge;
class Te3_GroupBox;
class Te3_SpeedButton;

// The transfer window: the file being fetched and a gauge of its progress.
class TFormDownload final : public TMLForm
{
    Q_OBJECT

public:
    explicit TFormDownload(QWidget *owner = nullptr);

    // The window has no caption bar to drag: a press on the group box moves it.
    void PanelMouseDown(QMouseEvent *event);
    // Stands centred over `owner` when that is shown; called again once the
    // window has its final size.
    void CentreOver(const QWidget *owner);

    // The text above the gauge, the gauge's range and position, and whether
    // the transfer can be cancelled from the window.
    void SetText(const QString &text);
    void SetMaximum(qint64 maximum);
    void SetProgress(qint64 progress);
    void SetCancelVisible(bool visible);

private:
    // The components on the form.
    Te3_GroupBox *GroupBox;
    Te3_Gauge *ProgressBar;
    Te3_SpeedButton *spbCancel;
};

// Shows every transfer of the loader in a transfer window (application-modal,
// only when the transfer is visible); one window per transfer.
class TTransferProgressWindow final : public TTransferProgressSink
{
public:
    explicit TTransferProgressWindow(QWidget *owner = nullptr) : m_owner(owner) {}
    ~TTransferProgressWindow() override;

    void Open(const QString &caption, const QString &text, bool visible) override;
    void SetMaximum(qint64 maximum) override;
    void SetProgress(qint64 progress) override;
    void Close() override;

    TFormDownload *Form() const { return m_form.get(); }

private:
    QWidget *m_owner;
    std::unique_ptr<TFormDownload> m_form;
};
