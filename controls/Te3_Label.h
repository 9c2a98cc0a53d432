#pragma once

#include "IMLTranslatable.h"
#include "TCaptionAccelerator.h"
#include "TControl.h"
#include "TGraphics.h"

#include <QPointer>
#include <QWidget>

#include <optional>


// The label: a non-windowed control drawing its caption with horizontal
// alignment, vertical layout and word wrap; with Scale it shortens a caption
// that does not fit, removing characters at the DeleteAlign side and showing
// "..." where they were.
class Te3_Label : public QWidget, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetCaption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool Scale READ Scale WRITE SetScale)
    // Read by the accessibility interface: the control this label names.
    Q_PROPERTY(QWidget *FocusControl READ FocusControl WRITE SetFocusControl STORED false)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)

public:
    explicit Te3_Label(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    virtual QString GetCaption() const { return m_caption; }
    // Writes the caption only when it differs from the present one.
    virtual void SetCaption(const QString &value);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout value);
    // The stored name of Layout.
    TTextLayout LabelLayout() const { return Layout(); }
    void SetLabelLayout(TTextLayout value) { SetLayout(value); }
    TAlignment DeleteAlign() const { return m_deleteAlign; }
    void SetDeleteAlign(TAlignment value);
    bool Scale() const { return m_scale; }
    void SetScale(bool value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    // Unset: the parent's colour shows through.
    std::optional<TColor> Color() const { return m_color; }
    void SetColor(const TColor &value);
    // The caption's colour (the font's colour); window text by default.
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(const TColor &value);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value);
    // The control the caption's accelerator focuses.
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control);

    // The text drawn: the caption, shortened when Scale asks for it.
    QString DisplayText() const;
    // The shortening rule on its own: `text` in a label `width` pixels wide,
    // measured with `measure`.
    static QString Shorten(const QString &text, int width, TAlignment deleteAlign,
                           const std::function<int(const QString &)> &measure);

    // A left-button press released over the label.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Changed();
    void UpdateAccelerator();

    QString m_caption;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlCenter;
    TAlignment m_deleteAlign = taRightJustify;
    bool m_scale = false;
    bool m_wordWrap = false;
    bool m_autoSize = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
    std::optional<TColor> m_color;
    TColor m_fontColor = clWindowText();
    bool m_pressed = false;
    QPointer<QWidget> m_focusControl;
    TCaptionAccelerator m_accelerator;
};
