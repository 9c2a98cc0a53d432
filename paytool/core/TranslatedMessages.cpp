/*
 * A message presenter that wraps the one in force. On construction it installs itself and keeps
 * the previous presenter as its next, and on destruction it puts that one back. Each Show looks up
 * the buttons, caption and text under prefixed dictionary keys and hands the results on.
 */
#include "TranslatedMessages.h"

#include "AvailableLanguageList.h"
#include "MLTranslate.h"

namespace {

// The word of `key` in the display language, or `text` when the dictionary
// has none.
QString foundOr(const QString &key, const QString &text)
{
    TStatusTranslate state = stNo;
    const QString translated =
        MLTranslateByName(key, text, state, MLLanguageName(MLMainLanguage), MLLanguageName(MLCurrentLanguage));
    // Only stOk and stOther count as found; any other outcome gives back the untranslated text.
    return state == stOk || state == stOther ? translated : text;
}

} // namespace

// The current presenter must be taken before SetMessageNotifier replaces it, or m_next would refer
// to this object.
TTranslatedMessages::TTranslatedMessages() : m_next(MessageNotifier())
{
    SetMessageNotifier(this);
}

TTranslatedMessages::~TTranslatedMessages()
{
    SetMessageNotifier(&m_next);
}

int TTranslatedMessages::Show(TMsgDlgType type, const QString &caption, const QString &text,
                              const QStringList &buttons)
{
    QStringList shownButtons;
    for (const QString &button : buttons)
        shownButtons.append(foundOr(QStringLiteral("SRC.MSG.Button.") + button, button));
    return m_next.Show(type, foundOr(QStringLiteral("SRC.MSG.Title.") + caption, caption),
                       foundOr(QStringLiteral("SRC.") + text, text), shownButtons);
}
