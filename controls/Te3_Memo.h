/*
 * Declares the memo and its scroll-bar choices. Text, read-only state, wrapping, keys and colours
 * are published as properties, and the Mn marker settings are forwarded to a TRequiredMarker.
 * _Text shares LinesString's accessors but is not stored.
 */
#pragma once

#include "IMLTranslatable.h"
#include "TControl.h"
#include "TGraphics.h"
#include "TRequiredMarker.h"

#include <QPlainTextEdit>

// msBoth shows both scroll bars; msNone shows neither.
enum TMemoScrollStyle { msNone, msHorizontal, msVertical, msBoth };

// The memo: multi-line text with the required-field marker and the disabled
// colour; once loaded, turning read-only gives it DisabledColor and turning
// writable again gives back the colour it had.
class Te3_Memo : public QPlainTextEdit, public TControl, public IMLTranslatable
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString LinesString READ LinesString WRITE SetLinesString)
    Q_PROPERTY(QString _Text READ LinesString WRITE SetLinesString STORED false)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool MnShow READ MnShow WRITE SetMnShow)
    Q_PROPERTY(int MnWidth READ MnWidth WRITE SetMnWidth)
    Q_PROPERTY(int MnHeight READ MnHeight WRITE SetMnHeight)
    Q_PROPERTY(QColor MnColor READ MnColor WRITE SetMnColor)

public:
    explicit Te3_Memo(QWidget *parent = nullptr);

    bool IsTranslatableProp(const QString &PropName) const override;
    QString GetTranslationClass() const override;

    // One entry per line, without line-end characters.
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    // The whole text, lines joined by CR LF. Writing it replaces the lines
    // and puts the caret at the start with nothing selected.
    QString LinesString() const;
    void SetLinesString(const QString &value);

    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool value);
    // On, lines wrap at the widget's width; off, they run past it.
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool value) { setLineWrapMode(value ? WidgetWidth : NoWrap); }
    TMemoScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TMemoScrollStyle value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }
    // Off, Return and Enter are left to the parent widget.
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool value) { m_wantReturns = value; }
    // Off by default, because the constructor makes Tab move focus.
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool value) { setTabChangesFocus(!value); }
    // The document's own modification flag.
    bool Modified() const { return document()->isModified(); }
    void SetModified(bool value) { document()->setModified(value); }
    bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus); }

    // The palette's Base colour, set for the active, inactive and disabled groups alike.
    TColor Color() const;
    void SetColor(const TColor &value);
    TColor DisabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const TColor &value);

    // Each marker setting reads and writes m_marker directly.
    bool MnShow() const { return m_marker.MnShow(); }
    void SetMnShow(bool value) { m_marker.SetMnShow(value); }
    int MnWidth() const { return m_marker.MnWidth(); }
    void SetMnWidth(int value) { m_marker.SetMnWidth(value); }
    int MnHeight() const { return m_marker.MnHeight(); }
    void SetMnHeight(int value) { m_marker.SetMnHeight(value); }
    TColor MnColor() const { return m_marker.MnColor(); }
    void SetMnColor(const TColor &value) { m_marker.SetMnColor(value); }
    // Left of the vertical scroll bar when there is one.
    QPolygon MarkerPolygon() const { return m_marker.Polygon(); }

    void SetEnabled(bool value) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Passed to m_marker as the source of its corner points.
    QPolygon MarkerCorners() const;

    TColor m_disabledColor = clBtnFace();
    // The colour returned to when the memo becomes enabled or writable again; set at construction
    // and each time it turns read-only while enabled.
    TColor m_restoreColor;
    // True while DisabledColor is shown because the memo turned read-only after loading.
    bool m_readOnlyLook = false;
    TMemoScrollStyle m_scrollBars = msNone;
    TAlignment m_alignment = taLeftJustify;
    int m_maxLength = 0;
    bool m_wantReturns = true;
    TRequiredMarker m_marker;
    // Built in the constructor after m_marker and used by SetScrollBars, resizeEvent and
    // SetEnabled.
    TMarkerOverlay *m_overlay;
};
