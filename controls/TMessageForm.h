#pragma once

#include "TForm.h"

#include <QPixmap>
#include <QStringList>

#include <memory>

class Te3_CheckBox;
class Te3_Label;
class Te3_ScrollBox;
class Te3_SpeedButton;
struct TMessageLayout;

enum TMessageKind { mkWarning, mkError, mkInformation, mkConfirmation, mkCustom };

// The message dialog, built in code: the text (scrolling when taller than
// half the screen), one speed button per caption, an optional check box and,
// by kind, an icon. Escape presses the "&Cancel" button, Ctrl+C copies the
// whole dialog as text, and every point not covered by a windowed control
// drags the window. A plain form: it translates nothing.
class TMessageForm : public TForm
{
    Q_OBJECT

public:
    explicit TMessageForm(QWidget *owner = nullptr);

    Te3_SpeedButton *CancelButton = nullptr;
    int ButtonIndex = -1;
    bool Checked = false;
    Te3_Label *MessageLabel = nullptr;

    Te3_ScrollBox *ScrollBox() const { return m_scrollBox; }
    Te3_CheckBox *CheckBox() const { return m_checkBox; }
    QList<Te3_SpeedButton *> Buttons() const { return m_buttons; }

    // The text Ctrl+C puts on the clipboard.
    QString DialogText() const;
    // Whether a press at `pos` (form coordinates) drags the window.
    bool DragsAt(const QPoint &pos) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend std::unique_ptr<TMessageForm> CreateTitledMessageForm(const QString &, const QString &, TMessageKind,
                                                                 const QStringList &, const QString &);
    // Places the parts at `layout`, titled `title`, with `icon` when it is
    // not null.
    void Build(const TMessageLayout &layout, const QString &title, const QPixmap &icon);
    void ButtonClicked(Te3_SpeedButton *sender);
    void CheckBoxClicked();
    void HandleKeyDown(int &Key, TShiftState Shift);

    Te3_ScrollBox *m_scrollBox = nullptr;
    Te3_CheckBox *m_checkBox = nullptr;
    QList<Te3_SpeedButton *> m_buttons;
};

// Builds the dialog, unshown. Button i carries Buttons[i] and the tag i; the
// check box exists only when CheckText is not empty.
std::unique_ptr<TMessageForm> CreateMessageForm(const QString &Text, TMessageKind Kind,
                                                const QStringList &Buttons, const QString &CheckText);
// As CreateMessageForm, titled Title: the dialog is wide enough for the
// title and the title bar's buttons, within its width limit.
std::unique_ptr<TMessageForm> CreateTitledMessageForm(const QString &Title, const QString &Text, TMessageKind Kind,
                                                      const QStringList &Buttons, const QString &CheckText);

// Shows the dialog modally, centred and on top, titled Caption, without icon.
// Answers the index of the button pressed, -1 when it was closed otherwise,
// and the check box's final state in Checked.
int ExecuteMessageForm(const QString &Caption, const QString &Text, const QString &CheckText,
                       const QStringList &Buttons, bool &Checked);

// The entry every caller uses: no check box.
int ShowMessageForm(const QString &Caption, const QString &Text, const QStringList &Buttons);
// The width, frame included, that a window needs to show `title` whole in
// the title bar the window manager draws.
int TitleBarWidth(const TForm &form, const QString &title);
// As ShowMessageForm, with the icon of Kind (none for mkCustom).
int ShowMessageFormOfKind(const QString &Caption, const QString &Text, TMessageKind Kind, const QStringList &Buttons);

// The longest prefix of S whose width is at most MaxWidth (empty when not
// even the first character fits).
QString FitPrefix(const QString &S, int MaxWidth, const QFont &font);
