#include "TAlignEdit.h"

#include "ApplicationLogger.h"
#include "Beep.h"
#include "EventGuard.h"
#include "FlagScope.h"
#include "MessageNotifier.h"
#include "RegionalSettings.h"
#include "StringUtils.h"
#include "WindowActivation.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <exception>

namespace {

// The date mask whose clicks always start at its first position.
const QString kDateMask = QStringLiteral("99.99.9999;1;_");

// Ctrl and a letter that an edit of the Windows desktop owns: select all,
// copy, paste, cut, undo and redo. Qt's X11 key scheme gives a line edit
// Emacs keys besides (Ctrl+E end of line, Ctrl+D delete, Ctrl+K, Ctrl+U),
// which would take the window's shortcuts away whenever an edit has the
// focus.
bool IsEditOwnedControlLetter(const QKeyEvent &event)
{
    if (event.modifiers() != Qt::ControlModifier || event.key() < Qt::Key_A || event.key() > Qt::Key_Z)
        return true;
    switch (event.key()) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return true;
    default:
        return false;
    }
}

bool IsControl(QChar c)
{
    return c < QLatin1Char(' ') || c == QChar(0x7F);
}

// What pasted text becomes in a single-line edit: a line break (CR LF, CR
// or LF), a tab or another control character is one blank where `blank`
// is set. In an edit whose type takes no blank those at the ends are left
// out, and one between two characters refuses the paste (nothing): joined,
// "12" and "3" on two lines would become a value nobody copied.
std::optional<QString> SingleLineText(const QString &text, bool blank)
{
    if (!blank) {
        qsizetype first = 0;
        qsizetype end = text.size();
        while (first < end && IsControl(text.at(first)))
            ++first;
        while (end > first && IsControl(text.at(end - 1)))
            --end;
        const QString inner = text.mid(first, end - first);
        if (std::any_of(inner.begin(), inner.end(), IsControl))
            return std::nullopt;
        return inner;
    }
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!IsControl(c)) {
            line += c;
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        line += QLatin1Char(' ');
    }
    return line;
}

} // namespace

TAlignEdit::TAlignEdit(QWidget *parent)
    : QLineEdit(ClientOf(parent)), TControl(this, parent, true)
{
    // MaxLength is kept by the edit itself: text set from code is never cut.
    QLineEdit::setMaxLength(32767);
    setFocusPolicy(Qt::StrongFocus);
    resize(121, 21);
    SetAlignment(taLeftJustify);
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TAlignEdit::Change()
{
    CallEvent(OnChange);
}

TAlignEdit::~TAlignEdit() = default;

bool TAlignEdit::IsTranslatableProp(const QString &PropName) const
{
    return MLPropListContains("HINT", PropName);
}

QString TAlignEdit::GetTranslationClass() const
{
    return QStringLiteral("Te3Edit");
}

QString TAlignEdit::InvalidInputText()
{
    return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
}

// --- properties ------------------------------------------------------------

void TAlignEdit::SetEditType(TEditTypes value)
{
    m_rules.EditType = value;
    UpdateMaxLength();
    QLineEdit::setText(QString());
}

void TAlignEdit::SetAlignment(TAlignment value)
{
    m_alignment = value;
    const Qt::Alignment horizontal = value == taRightJustify ? Qt::AlignRight
                                     : value == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignVCenter);
}

void TAlignEdit::SetIntegerPlaces(int value)
{
    m_rules.IntegerPlaces = value;
    UpdateMaxLength();
    Reformat();
}

void TAlignEdit::SetDecimalPlaces(int value)
{
    m_rules.DecimalPlaces = value;
    UpdateMaxLength();
    Reformat();
}

void TAlignEdit::SetMinValue(long double value)
{
    if (value == m_rules.MinValue)
        return;
    m_rules.MinValue = value;
    Reformat();
}

void TAlignEdit::SetMaxValue(long double value)
{
    if (value == m_rules.MaxValue)
        return;
    m_rules.MaxValue = value;
    Reformat();
}

void TAlignEdit::SetMaxLength(int value)
{
    m_rules.MaxLength = m_rules.EditType == TEditTypes::etMasked ? m_mask.PositionCount() : value;
}

void TAlignEdit::UpdateMaxLength()
{
    m_rules.MaxLength = m_rules.MaxLengthForType(m_rules.MaxLength);
}

bool TAlignEdit::IsMasked()
{
    if (m_rules.EditType == TEditTypes::etMasked && m_mask.IsEmpty() && !m_maskChanging)
        SetEditType(TEditTypes::etString);
    return m_rules.EditType == TEditTypes::etMasked;
}

void TAlignEdit::SetEditMask(const QString &value)
{
    // Writing the mask in force changes nothing: emptying and restoring the
    // text would move the caret and run OnChange (whose handler may set the
    // mask again) for no change at all.
    const bool masked = m_rules.EditType == TEditTypes::etMasked;
    if (value == m_mask.MaskText() && masked == !value.isEmpty())
        return;

    const TFlagScope maskChanging(m_maskChanging);
    const int caret = CurrentState().selStart;

    const QString emptyText = m_mask.IsEmpty() ? QString() : m_mask.ValueText(m_mask.WindowTextFor(QString()));
    const QString current = Text();
    const QString kept = current == emptyText ? m_lastWritten : current;

    SetEditType(value.isEmpty() ? TEditTypes::etString : TEditTypes::etMasked);

    const bool changed = value != m_mask.MaskText();
    if (changed) {
        const QString bare = m_mask.RemoveFormat(EditText());
        m_mask = TEditMask(value);
        SetWindowText(m_mask.IsEmpty() ? bare : m_mask.FormatValue(bare));
        m_rules.MaxLength = m_mask.PositionCount();
    } else {
        // The same mask after another type: the emptied window shows the
        // mask's literals and blanks again.
        SetWindowText(m_mask.FormatValue(QString()));
    }
    RestoreCaretWhileFocused(caret);

    // A value written before survives the change of mask; handlers run from
    // here must not break the property write.
    try {
        if (m_saveText && !kept.isEmpty() && Text() != kept) {
            const QString maskBefore = m_mask.MaskText();
            SetText(kept);
            if (Text() != kept && m_mask.MaskText() != maskBefore)
                SetText(kept);
            RestoreCaretWhileFocused(caret);
        }
        if (changed && !m_saveText && OnExit)
            OnExit();
    } catch (const std::exception &error) {
        LogMaskChangeError(QString::fromUtf8(error.what()));
    } catch (...) {
        LogMaskChangeError(QStringLiteral("unknown error"));
    }
}

// While the user types, a change of mask keeps the caret where it was; an
// edit without the focus keeps the caret that setting its text gave.
void TAlignEdit::RestoreCaretWhileFocused(int caret)
{
    if (!hasFocus())
        return;
    setCursorPosition(caret);
    CheckCaret();
}

// The change itself has been made; what failed after it is only recorded,
// so that it can be found later.
void TAlignEdit::LogMaskChangeError(const QString &what) const
{
    if (TApplicationLogger *logger = ApplicationLogger())
        logger->Log(1, QStringLiteral("Edit mask change of %1: %2").arg(objectName(), what));
}

// --- text ------------------------------------------------------------------

QString TAlignEdit::Text() const
{
    if (m_rules.EditType == TEditTypes::etMasked && !m_mask.IsEmpty())
        return m_mask.ValueText(EditText());
    return EditText();
}

void TAlignEdit::SetText(const QString &Value)
{
    if (IsMasked() && !m_mask.IsEmpty()) {
        const QString window = m_mask.WindowTextFor(Value);
        if (window != EditText())
            SetWindowText(window);
        else
            m_textOnEnter = window;
    } else {
        QLineEdit::setText(Value);
    }
    m_lastWritten = Value;
}

void TAlignEdit::SetEditText(const QString &Value)
{
    if (m_rules.EditType == TEditTypes::etMasked && !m_mask.IsEmpty())
        SetWindowText(Value);
    else
        QLineEdit::setText(Value);
}

void TAlignEdit::SetWindowText(const QString &text)
{
    QLineEdit::setText(text);
    m_textOnEnter = text;
    if (m_rules.EditType != TEditTypes::etMasked || m_mask.IsEmpty())
        return;
    // As after any text set from code, the caret starts at the beginning and
    // moves off a literal.
    TMaskEditState state{text, 0, 0};
    TMaskEditor(m_mask).CaretAfterTextSet(state);
    ApplyMaskState(state, false);
}

long double TAlignEdit::GetValue() const
{
    return Rules().GetValue(Text());
}

QString TAlignEdit::GetDotValueText() const
{
    return FloatToDotStr(static_cast<double>(GetValue()));
}

// --- rules -----------------------------------------------------------------

TEditTypeRules TAlignEdit::Rules() const
{
    TEditTypeRules rules = m_rules;
    rules.DecimalSeparator = GetDecimalSeparator();
    rules.ThousandSeparator = TRegionalSettings::Current().ThousandSeparator;
    return rules;
}

QChar TAlignEdit::GetDecimalSeparator() const
{
    return TRegionalSettings::Current().DecimalSeparator;
}

TEditState TAlignEdit::CurrentState() const
{
    if (hasSelectedText())
        return TEditState{EditText(), selectionStart(), static_cast<int>(selectedText().size())};
    return TEditState{EditText(), cursorPosition(), 0};
}

QString TAlignEdit::PredictText(const QString &S) const
{
    return Rules().PredictText(CurrentState(), S);
}

bool TAlignEdit::DecimalsFit(const QString &S) const
{
    return Rules().DecimalsFit(S);
}

bool TAlignEdit::IntegerFits(const QString &S) const
{
    return Rules().IntegerFits(S);
}

bool TAlignEdit::IsValidText(const QString &S) const
{
    return Rules().IsValidText(S);
}

void TAlignEdit::Reformat()
{
    if (m_rules.EditType != TEditTypes::etFloat)
        return;
    const QString text = Text();
    if (!text.isEmpty())
        SetText(Rules().ReformatText(text));
}

// --- mask ------------------------------------------------------------------

TMaskEditState TAlignEdit::MaskState() const
{
    const TEditState state = CurrentState();
    return TMaskEditState{state.text, state.selStart, state.selLength};
}

void TAlignEdit::ApplyMaskState(const TMaskEditState &state, bool edited)
{
    if (state.text != EditText()) {
        QLineEdit::setText(state.text);
        if (edited)
            setModified(true);
    }
    // Without the focus the edit shows no selected block, and its caret is
    // Qt's cursor itself: on X11 an unfocused line edit loses its selection
    // whenever another control takes the primary selection, which would
    // leave the cursor after the character that was selected.
    if (state.selLength > 0 && hasFocus())
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
}

void TAlignEdit::CheckCaret()
{
    if (m_rules.EditType != TEditTypes::etMasked || m_mask.IsEmpty())
        return;
    TMaskEditState state = MaskState();
    TMaskEditor(m_mask).CheckCaret(state);
    ApplyMaskState(state, false);
}

void TAlignEdit::Reset()
{
    if (!IsMasked() || !isModified())
        return;
    SetWindowText(m_textOnEnter);
    setModified(false);
}

bool TAlignEdit::FindBlank(const QString &S, int &Pos) const
{
    return m_mask.FindBlank(S, Pos);
}

bool TAlignEdit::ValidateEdit(bool ShowError)
{
    int pos = 0;
    if (!IsMasked() || m_mask.IsEmpty() || !isModified() || FindBlank(EditText(), pos))
        return true;
    m_reentering = true;
    setCursorPosition(pos);
    CheckCaret();
    // Reported once the current event is done, so that leaving the field
    // is not held up by the message box.
    QMetaObject::invokeMethod(this, [this, ShowError] { ShowValidationError(ShowError); }, Qt::QueuedConnection);
    return false;
}

void TAlignEdit::ShowValidationError(bool showError)
{
    if (showError) {
        Beep::Default();
        MessageNotifier().Show(TMsgDlgType::mtWarning, QStringLiteral("Warning"), InvalidInputText(),
                               {QStringLiteral("OK")});
    }
    if (!hasFocus() && isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus)
        WhenWindowActive(this, [this] { setFocus(Qt::OtherFocusReason); });
}

// --- character case --------------------------------------------------------

void TAlignEdit::SetCharCase(TEditCharCase value)
{
    m_charCase = value;
    if (value != ecNormal)
        QLineEdit::setText(CasedText(EditText()));
}

QChar TAlignEdit::CasedChar(QChar c) const
{
    switch (m_charCase) {
    case ecUpperCase:
        return c.toUpper();
    case ecLowerCase:
        return c.toLower();
    case ecNormal:
        break;
    }
    return c;
}

QString TAlignEdit::CasedText(const QString &text) const
{
    switch (m_charCase) {
    case ecUpperCase:
        return text.toUpper();
    case ecLowerCase:
        return text.toLower();
    case ecNormal:
        break;
    }
    return text;
}

// --- keys ------------------------------------------------------------------

QChar TAlignEdit::KeyChar(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return EditKeys::Copy;
    if (event->matches(QKeySequence::Paste))
        return EditKeys::Paste;
    if (event->matches(QKeySequence::Cut))
        return EditKeys::Cut;
    if (event->matches(QKeySequence::Undo))
        return EditKeys::Undo;
    switch (event->key()) {
    case Qt::Key_Backspace:
        return EditKeys::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return EditKeys::Enter;
    case Qt::Key_Escape:
        return EditKeys::Escape;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty() || text.at(0) < QLatin1Char(' ') || text.at(0) == QChar(127)
        || (event->modifiers() & Qt::ControlModifier))
        return QChar();
    return text.at(0);
}

bool TAlignEdit::event(QEvent *event)
{
    // Left unaccepted, the key goes to a shortcut of the window when one
    // matches and reaches the edit as a key press otherwise.
    if (event->type() == QEvent::ShortcutOverride && !IsEditOwnedControlLetter(*static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TAlignEdit::keyPressEvent(QKeyEvent *event)
{
    if (IsMasked()) {
        if (HandleMaskedKeyDown(event))
            return;
        // Qt's own deleting and redo shortcuts would move the characters
        // off their positions: the mask has no such keys.
        if (EditingShortcut(event) != TEditingShortcut::None) {
            event->accept();
            return;
        }
        const QChar key = KeyChar(event);
        if (key.isNull()) {
            QLineEdit::keyPressEvent(event);
            CheckCaret();
            return;
        }
        HandleMaskedChar(key);
        // Enter and Esc go on to the dialog (default and cancel buttons).
        if (key == EditKeys::Enter || key == EditKeys::Escape)
            event->ignore();
        else
            event->accept();
        return;
    }

    if (HandleEditingShortcut(event))
        return;
    const QChar key = KeyChar(event);
    if (key.isNull()) {
        if (event->key() == Qt::Key_Delete && !IsValidText(PredictText(QString(EditKeys::DeleteMark)))) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    HandleChar(event, key);
}

TAlignEdit::TEditingShortcut TAlignEdit::EditingShortcut(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::DeleteEndOfLine))
        return TEditingShortcut::DeleteToLineEnd;
    if (event->matches(QKeySequence::DeleteCompleteLine))
        return TEditingShortcut::DeleteLine;
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return TEditingShortcut::DeleteWordBack;
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return TEditingShortcut::DeleteWordForward;
    if (event->matches(QKeySequence::Redo))
        return TEditingShortcut::Redo;
    return TEditingShortcut::None;
}

// Qt's line edit would carry these out unchecked; here they select what
// they remove and take the checks of Cut and Delete, and redo that of undo.
bool TAlignEdit::HandleEditingShortcut(QKeyEvent *event)
{
    const TEditingShortcut shortcut = EditingShortcut(event);
    if (shortcut == TEditingShortcut::None)
        return false;
    event->accept();
    const int caret = cursorPosition();
    switch (shortcut) {
    case TEditingShortcut::DeleteToLineEnd:
        setSelection(caret, static_cast<int>(EditText().size()) - caret);
        break;
    case TEditingShortcut::DeleteLine:
        selectAll();
        break;
    case TEditingShortcut::DeleteWordBack:
        if (!hasSelectedText())
            cursorWordBackward(true);
        break;
    case TEditingShortcut::DeleteWordForward:
        if (!hasSelectedText())
            cursorWordForward(true);
        break;
    case TEditingShortcut::Redo:
        CheckedUndo(true);
        return true;
    case TEditingShortcut::None:
        break;
    }
    if (!hasSelectedText())
        return true;
    if (shortcut == TEditingShortcut::DeleteToLineEnd || shortcut == TEditingShortcut::DeleteLine)
        CutToClipboard();
    else
        ClearSelection();
    // A refused removal leaves the caret where it was.
    if (hasSelectedText())
        setCursorPosition(caret);
    return true;
}

void TAlignEdit::CheckedUndo(bool redoing)
{
    if (isReadOnly() || IsMasked())
        return;
    const QString before = EditText();
    {
        // The step is tried unseen; a refused one is taken back before
        // anyone hears of the text it gave.
        const QSignalBlocker blocker(this);
        redoing ? redo() : undo();
        if (EditText() != before && !IsValidText(EditText()))
            redoing ? undo() : redo();
    }
    if (EditText() != before) {
        emit textEdited(EditText());
        emit textChanged(EditText());
    }
}

void TAlignEdit::TypeText(const QString &text)
{
    for (const QChar c : text) {
        if (IsMasked())
            HandleMaskedChar(c);
        else
            HandleChar(nullptr, c);
    }
}

void TAlignEdit::HandleChar(QKeyEvent *event, QChar key)
{
    const TKeyFilterOutcome outcome = Rules().FilterKey(CurrentState(), key);
    if (outcome.textChanged) {
        SetText(outcome.state.text);
        setCursorPosition(outcome.state.selStart);
    }
    QChar result = outcome.key;
    if (!result.isNull())
        CallEvent(OnKeyPress, result);
    if (key == EditKeys::Enter || key == EditKeys::Escape) {
        if (event)
            event->ignore();
        return;
    }
    if (event)
        event->accept();
    if (!result.isNull() && result != EditKeys::Refused)
        ApplyKey(event, result);
}

void TAlignEdit::ApplyKey(QKeyEvent *event, QChar key)
{
    if (key == EditKeys::Copy) {
        copy();
    } else if (key == EditKeys::Paste) {
        PasteFromClipboard();
    } else if (key == EditKeys::Cut) {
        CutToClipboard();
    } else if (key == EditKeys::Undo) {
        CheckedUndo(false);
    } else if (key == EditKeys::Backspace) {
        if (isReadOnly())
            return;
        if (event)
            QLineEdit::keyPressEvent(event);
        else
            backspace();
    } else if (key >= QLatin1Char(' ') && !isReadOnly()) {
        const TEditState state = CurrentState();
        if (m_rules.MaxLength > 0 && state.text.size() - state.selLength >= m_rules.MaxLength)
            return;
        insert(QString(CasedChar(key)));
    }
}

bool TAlignEdit::HandleMaskedKeyDown(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier)
        return false;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const TMaskEditor editor(m_mask);
    TMaskEditState state = MaskState();

    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (shift || control) {
            QLineEdit::keyPressEvent(event);
            if (control)
                CheckCaret();
            return true;
        }
        if (event->key() == Qt::Key_Left)
            editor.MoveLeft(state);
        else
            editor.MoveRight(state);
        ApplyMaskState(state, false);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        event->accept();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (shift) {
            QLineEdit::keyPressEvent(event);
            return true;
        }
        if (event->key() == Qt::Key_Home)
            editor.MoveHome(state);
        else
            editor.MoveEnd(state);
        ApplyMaskState(state, false);
        return true;
    case Qt::Key_Backspace:
        if (!isReadOnly()) {
            editor.Backspace(state);
            ApplyMaskState(state, true);
        }
        event->accept();
        return true;
    case Qt::Key_Delete:
        if (shift || control)
            return false;
        if (!isReadOnly()) {
            editor.Delete(state);
            ApplyMaskState(state, true);
        }
        event->accept();
        return true;
    case Qt::Key_Escape:
        // Claimed while there is something to undo, so that the dialog's
        // cancel button does not take it.
        if (!isModified())
            return false;
        Reset();
        event->accept();
        return true;
    default:
        return false;
    }
}

void TAlignEdit::HandleMaskedChar(QChar key)
{
    QChar result = key;
    CallEvent(OnKeyPress, result);
    if (result.isNull())
        return;
    if (result == EditKeys::Copy) {
        copy();
        return;
    }
    if (result == EditKeys::Paste) {
        PasteFromClipboard();
        return;
    }
    if (result == EditKeys::Cut) {
        CutToClipboard();
        return;
    }
    if (result == EditKeys::Escape) {
        Reset();
        return;
    }
    if (isReadOnly() || result == EditKeys::Backspace)
        return;
    if (result == EditKeys::Enter) {
        ValidateEdit(true);
        return;
    }
    // Other control characters (undo, a refused key) are no input.
    if (result < QLatin1Char(' '))
        return;
    TMaskEditState state = MaskState();
    if (TMaskEditor(m_mask).TypeChar(state, CasedChar(result)))
        ApplyMaskState(state, true);
    else
        Beep::Default();
}

// --- clipboard -------------------------------------------------------------

void TAlignEdit::PasteFromClipboard()
{
    PasteText(QGuiApplication::clipboard()->text());
}

void TAlignEdit::PasteText(const QString &text)
{
    if (isReadOnly())
        return;
    // A mask has its own blanks: a pasted break there would take a position.
    const bool blank = !IsMasked() && IsValidText(QStringLiteral(" "));
    const std::optional<QString> line = SingleLineText(text, blank);
    if (!line)
        return;
    const QString clip = CasedText(*line);
    if (IsMasked()) {
        TMaskEditState state = MaskState();
        TMaskEditor(m_mask).Paste(state, clip);
        ApplyMaskState(state, true);
        return;
    }
    const TEditTypeRules rules = Rules();
    const std::optional<QString> pasted = rules.PasteText(clip);
    const TEditState state = CurrentState();
    if (!pasted)
        return;
    const QString predicted = rules.PredictText(state, *pasted);
    // A paste cut to nothing by MaxLength leaves the text as it was: no
    // change to report, as for a refused key.
    if (!IsValidText(predicted) || predicted == state.text)
        return;
    QString inserted = *pasted;
    const int kept = static_cast<int>(state.text.size() - state.selLength);
    if (m_rules.MaxLength > 0)
        inserted.truncate(qMax(0, m_rules.MaxLength - kept));
    // The line holds at most maxLength() characters (32,767 where MaxLength
    // sets no limit): a paste that does not fit there is refused whole, as a
    // key typed into a full edit is, rather than cut without a word.
    if (inserted.size() > maxLength() - kept)
        return;
    insert(inserted);
}

void TAlignEdit::SetPasswordChar(QChar value)
{
    m_passwordChar = value;
    setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TAlignEdit::CutToClipboard()
{
    if (isReadOnly())
        return;
    if (IsMasked()) {
        TMaskEditState state = MaskState();
        const QString removed = TMaskEditor(m_mask).Cut(state);
        if (!removed.isEmpty() && m_passwordChar.isNull())
            QGuiApplication::clipboard()->setText(removed);
        ApplyMaskState(state, true);
        return;
    }
    if (IsValidText(PredictText(QString())))
        cut();
}

void TAlignEdit::ClearSelection()
{
    if (isReadOnly())
        return;
    if (IsMasked()) {
        // Removing characters would move the rest off their positions: the
        // selection is blanked instead.
        TMaskEditState state = MaskState();
        TMaskEditor(m_mask).Delete(state);
        ApplyMaskState(state, true);
        return;
    }
    if (IsValidText(PredictText(QString())))
        del();
}

// The edit's own menu, so that cut, paste and delete take the same checks
// as their keys.
void TAlignEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText();
    QMenu menu(this);
    const auto add = [&menu](const QString &text, const QKeySequence &keys, bool enabled, auto handler) {
        QAction *action = menu.addAction(text, handler);
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    add(QStringLiteral("&Undo"), QKeySequence::Undo, writable && isUndoAvailable(), [this] { CheckedUndo(false); });
    add(QStringLiteral("&Redo"), QKeySequence::Redo, writable && isRedoAvailable(), [this] { CheckedUndo(true); });
    menu.addSeparator();
    add(QStringLiteral("Cu&t"), QKeySequence::Cut, writable && selected, [this] { CutToClipboard(); });
    add(QStringLiteral("&Copy"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QStringLiteral("&Paste"), QKeySequence::Paste,
        writable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { PasteFromClipboard(); });
    add(QStringLiteral("Delete"), QKeySequence(), writable && selected, [this] { ClearSelection(); });
    menu.addSeparator();
    add(QStringLiteral("Select All"), QKeySequence::SelectAll, !EditText().isEmpty(), [this] { selectAll(); });
    menu.exec(event->globalPos());
}

// --- focus and mouse -------------------------------------------------------

void TAlignEdit::focusInEvent(QFocusEvent *event)
{
    const int caret = CurrentState().selStart;
    QLineEdit::focusInEvent(event);
    if (IsMasked()) {
        if (!m_reentering)
            m_textOnEnter = EditText();
        m_reentering = false;
        // Typing starts at an input position, as after any text set on
        // entering (a field blanked as a whole leaves the caret on a literal).
        TMaskEditState state = MaskState();
        state.selStart = caret;
        TMaskEditor(m_mask).CaretOnEntering(state, event->reason() != Qt::MouseFocusReason);
        ApplyMaskState(state, false);
    } else if (m_autoSelect && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    } else if (event->reason() != Qt::MouseFocusReason) {
        setCursorPosition(caret);
    }
    CallEvent(OnEnter);
}

void TAlignEdit::focusOutEvent(QFocusEvent *event)
{
    // Qt drops the selection on leaving and leaves the caret at its end; the
    // masked caret is the selected character's place, kept for re-entering.
    const int caret = CurrentState().selStart;
    QLineEdit::focusOutEvent(event);
    // The menu of a pop-up works on the selection, which stays.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (IsMasked())
        setCursorPosition(caret);
    // Another window taking the focus is no leaving.
    if (event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (IsMasked()) {
        ValidateEdit(true);
        CheckCaret();
    } else {
        Reformat();
    }
    CallEvent(OnExit);
}

void TAlignEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        // The X11 selection pasted by a middle click takes the paste's checks.
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection() && rect().contains(event->position().toPoint())) {
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            CheckCaret();
            PasteText(clipboard->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !IsMasked())
        return;
    if (m_mask.MaskText() == kDateMask)
        setCursorPosition(0);
    CheckCaret();
}

// --- other ways in ---------------------------------------------------------

// Dropped text lands where it is dropped, with the checks of a paste; the
// text is copied, never moved out of its source.
void TAlignEdit::dropEvent(QDropEvent *event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    CheckCaret();
    PasteText(event->mimeData()->text());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// What an input method commits is typed character by character, through the
// key filter or the mask; a composition in progress is shown only in a free
// text edit, where it cannot break a rule.
void TAlignEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!IsMasked() && m_rules.EditType == TEditTypes::etString && !event->preeditString().isEmpty()) {
        QInputMethodEvent preedit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&preedit);
    } else if (!event->preeditString().isEmpty() || !event->commitString().isEmpty()) {
        // The composition shown so far goes before the commit is typed.
        QInputMethodEvent clear;
        QLineEdit::inputMethodEvent(&clear);
    }
    TypeText(event->commitString());
    event->accept();
}
