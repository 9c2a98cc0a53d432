#pragma once

#include "EditMask.h"
#include "EditTypeRules.h"
#include "IMLTranslatable.h"
#include "MaskEditor.h"
#include "TControl.h"
#include "TGraphics.h"

#include <QLineEdit>

#include <functional>

// The letter case an edit gives typed and pasted characters.
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The single-line typed edit: filters keys by its EditType, refuses pastes,
// cuts and deletions whose result would be invalid, limits its length by
// type, reformats decimal amounts on leaving and aligns its text. In the
// etMasked type it runs the edit-mask engine in overwrite mode.
//
// The window text (EditText) is what the user sees; Text is the value, which
// for a masked edit is the window text converted by the mask. Code reads and
// writes Text through Text()/SetText(), never through QLineEdit::setText.
class TAlignEdit : public QLineEdit, public TControl, public IMLTranslatable
{
    Q_OBJECT
    // Also published here: the grid places bare TAlignEdits as column editors.
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    using TNotifyEvent = std::function<void()>;
    using TKeyPressEvent = std::function<void(QChar &Key)>;

    explicit TAlignEdit(QWidget *parent = nullptr);
    ~TAlignEdit() override;

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    TEditTypes EditType() const { return m_rules.EditType; }
    void SetEditType(TEditTypes value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    int IntegerPlaces() const { return m_rules.IntegerPlaces; }
    void SetIntegerPlaces(int value);
    int DecimalPlaces() const { return m_rules.DecimalPlaces; }
    void SetDecimalPlaces(int value);
    long double MinValue() const { return m_rules.MinValue; }
    void SetMinValue(long double value);
    long double MaxValue() const { return m_rules.MaxValue; }
    void SetMaxValue(long double value);
    QString EnumerationChar() const { return m_rules.EnumerationChar; }
    void SetEnumerationChar(const QString &value) { m_rules.EnumerationChar = value; }
    int MaxLength() const { return m_rules.MaxLength; }
    void SetMaxLength(int value);
    QString EditMask() const { return m_mask.MaskText(); }
    void SetEditMask(const QString &value);
    bool SaveText() const { return m_saveText; }
    void SetSaveText(bool value) { m_saveText = value; }
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    // Typed and pasted letters are converted; the window text is converted
    // once when the case is set.
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase value);
    bool ReadOnly() const { return isReadOnly(); }
    virtual void SetReadOnly(bool value) { setReadOnly(value); }
    bool Modified() const { return isModified(); }
    void SetModified(bool value) { setModified(value); }
    // Any character but NUL hides the text behind the platform's password
    // echo; neither copy nor cut then puts the text on the clipboard.
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar value);

    // The value: for a masked edit the mask's value text, else the window text.
    QString Text() const;
    virtual void SetText(const QString &Value);
    // The raw window text.
    QString EditText() const { return QLineEdit::text(); }
    void SetEditText(const QString &Value);

    // The numeric value of Text (0 when it is no number), clamped by
    // MinValue and MaxValue.
    long double GetValue() const;
    // GetValue written with '.' as decimal point and no grouping.
    QString GetDotValueText() const;

    virtual QString PredictText(const QString &S) const;
    virtual bool DecimalsFit(const QString &S) const;
    bool IntegerFits(const QString &S) const;
    virtual bool IsValidText(const QString &S) const;
    virtual void UpdateMaxLength();
    virtual bool EditCanModify() const { return true; }
    virtual void Reset();
    virtual QChar GetDecimalSeparator() const;
    virtual bool FindBlank(const QString &S, int &Pos) const;
    virtual bool ValidateEdit(bool ShowError);

    // Masked mode: the type is etMasked and a mask is set. An etMasked edit
    // without a mask turns into etString when asked.
    bool IsMasked();

    TNotifyEvent OnChange;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyPressEvent OnKeyPress;

    // The message shown when a required position was left blank.
    static QString InvalidInputText();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

    // Clipboard and clear operations with their checks (menu and keys).
    void PasteFromClipboard();
    // Pastes `text` at the caret as the clipboard's text would be pasted.
    void PasteText(const QString &text);
    // Types `text` as keys: each character through the key filter or mask.
    void TypeText(const QString &text);
    // Undo or redo, taken back when its text would break the type's rules.
    void CheckedUndo(bool redoing);
    void CutToClipboard();
    void ClearSelection();

    // The character filter of an unmasked edit: decides what a typed
    // character (or the control character of an editing key) does, then runs
    // OnKeyPress and applies it. Edits with rules of their own replace it.
    virtual void HandleChar(QKeyEvent *event, QChar key);
    // The change handling after every change of the window text: OnChange.
    // Edits that adjust their own text hook in here.
    virtual void Change();
    // Applies a key that passed the filter: clipboard keys with their checks,
    // Backspace, or the character inserted within MaxLength.
    void ApplyKey(QKeyEvent *event, QChar key);
    TEditState CurrentState() const;

private:
    TEditTypeRules Rules() const;
    void Reformat();
    // Sets the window text from code: the caret goes to the start and on to
    // the first input position, as after any text set from code.
    void SetWindowText(const QString &text);
    void ApplyMaskState(const TMaskEditState &state, bool edited);
    TMaskEditState MaskState() const;
    void CheckCaret();

    // Qt's editing shortcuts beyond cut, copy, paste and undo.
    enum class TEditingShortcut { None, DeleteToLineEnd, DeleteLine, DeleteWordBack, DeleteWordForward, Redo };
    static TEditingShortcut EditingShortcut(const QKeyEvent *event);
    bool HandleEditingShortcut(QKeyEvent *event);
    bool HandleMaskedKeyDown(QKeyEvent *event);
    void HandleMaskedChar(QChar key);
    void ShowValidationError(bool showError);
    void LogMaskChangeError(const QString &what) const;
    void RestoreCaretWhileFocused(int caret);
    static QChar KeyChar(const QKeyEvent *event);
    QChar CasedChar(QChar c) const;
    QString CasedText(const QString &text) const;

    TEditTypeRules m_rules;
    TAlignment m_alignment = taLeftJustify;
    bool m_autoSelect = true;
    bool m_saveText = true;
    TEditCharCase m_charCase = ecNormal;
    QChar m_passwordChar;
    TEditMask m_mask;
    bool m_maskChanging = false;
    bool m_reentering = false;
    QString m_textOnEnter;
    QString m_lastWritten;
};
