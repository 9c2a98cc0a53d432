#pragma once

#include "RegNoRules.h"
#include "Te3CustomEdit.h"

#include <functional>

// The edit for registration and application numbers of one kind: a number
// part, the kind's separator and a check part ("0.0" when empty). The check
// digit is checked while typing and on leaving; a wrong check part becomes
// the placeholder, a wrong number is reported through OnInvalidRegNo and can
// fall back to the last valid text. Tab first steps from the number part to
// the check part inside the edit (Shift+Tab back). The rules themselves live
// in TRegNoRules.
class Te3_RegNoEdit : public Te3CustomEdit
{
    Q_OBJECT
    Q_PROPERTY(bool Verify READ Verify WRITE SetVerify)
    Q_PROPERTY(int RegNoLength READ RegNoLength WRITE SetRegNoLength)
    Q_PROPERTY(int MaxLengthInc READ MaxLengthInc WRITE SetMaxLengthInc)
    Q_PROPERTY(bool VisibleCheckDigit READ VisibleCheckDigit WRITE SetVisibleCheckDigit)
    Q_PROPERTY(bool SaveText READ SaveText WRITE SetSaveText)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool MnShow READ MnShow WRITE SetMnShow)
    Q_PROPERTY(int MnWidth READ MnWidth WRITE SetMnWidth)
    Q_PROPERTY(int MnHeight READ MnHeight WRITE SetMnHeight)
    Q_PROPERTY(QColor MnColor READ MnColor WRITE SetMnColor)

public:
    // Error is VerifyRegNo's answer; PreviosValue left true restores the
    // last valid text.
    using TInvalidRegNoEvent = std::function<void(int Error, bool &PreviosValue)>;

    explicit Te3_RegNoEdit(QWidget *parent = nullptr);

    QString GetTranslationClass() const override;

    TRegNoMode InputMode() const { return m_rules.Mode; }
    void SetInputMode(TRegNoMode Mode);
    bool Verify() const { return m_rules.Verify; }
    void SetVerify(bool value);
    int RegNoLength() const { return m_rules.RegNoLength; }
    void SetRegNoLength(int value);
    int MaxLengthInc() const { return m_rules.MaxLengthInc; }
    void SetMaxLengthInc(int value);
    bool VisibleCheckDigit() const { return m_rules.VisibleCheckDigit; }
    void SetVisibleCheckDigit(bool value);
    // The last valid text.
    QString SavedText() const { return m_rules.SavedText; }

    int VerifyRegNo(const QString &S) const { return m_rules.VerifyRegNo(S); }

    void SetText(const QString &Value) override;
    bool IsValidText(const QString &S) const override;
    bool DecimalsFit(const QString &S) const override;
    void UpdateMaxLength() override;
    QChar GetDecimalSeparator() const override;

    TInvalidRegNoEvent OnInvalidRegNo;

protected:
    void HandleChar(QKeyEvent *event, QChar key) override;
    void Change() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Shows `state` without running the change handling.
    void ApplyState(const TEditState &state);
    // The typed edit's places follow the rules (which may lengthen the number).
    void SyncPlaces();
    int Caret() const;

    TRegNoRules m_rules;
    bool m_selfChange = false;
    bool m_placeOnRelease = false;
};
