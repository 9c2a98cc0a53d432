/*
 * Opens dictionaries into the process-wide TLangSession list and translates keys between the
 * languages found there. OpenDictionary registers and loads a file, then chooseMainLanguage sets
 * the main, previous and current languages that SelectLanguage and ChangeLanguage later move.
 * TranslateWord resolves language names to copies and hands off to translateWordLang, which looks
 * the key up, falls back to Unitext, follows backslash references and finally falls back to the
 * default. With AllFind set, every open dictionary holding both languages is searched; otherwise
 * only the engine's own file is.
 */
#include "MultiLanguage.h"

#include "AvailableLanguageList.h"
#include "ItemSession.h"
#include "LangException.h"
#include "LangSession.h"

namespace {

// Names match without regard to case, so "english" finds "English".
bool sameName(const TLanguage &language, const QString &name)
{
    return language.Name.compare(name, Qt::CaseInsensitive) == 0;
}

bool isReference(const QString &word)
{
    // A word of at least two characters that starts and ends with a backslash; a lone backslash is
    // not one.
    return word.size() >= 2 && word.startsWith(QLatin1Char('\\')) && word.endsWith(QLatin1Char('\\'));
}

ELangException doesNotExist(const QString &what)
{
    return ELangException(QStringLiteral("Language \"%1\" does not exist.").arg(what));
}

ELangException notRegistered(const QString &what)
{
    return ELangException(QStringLiteral("Language \"%1\" is not registered.").arg(what));
}

} // namespace

void TMultiLanguage::SetLangMainName(const QString &name)
{
    m_langMainName = name;
    // An empty name leaves the number as it was, so SetLangMainName("") does not undo a chosen
    // number.
    if (!name.isEmpty())
        m_langMainNumber = -1;
}

void TMultiLanguage::SetLangMainNumber(int number)
{
    m_langMainNumber = number;
    // -1 leaves the name in place. Between the two, chooseMainLanguage lets a name win over a
    // number.
    if (number != -1)
        m_langMainName.clear();
}

void TMultiLanguage::OpenDictionary(const QString &fileName, const QStringList &names)
{
    m_fileName = fileName;
    TLangSession &sessions = TLangSession::Instance();
    // A file already open is neither reloaded nor closed on failure here, but its main language is
    // still chosen again.
    const bool added = sessions.AddSession(fileName) >= 0;
    try {
        if (added)
            sessions.Find(fileName)->LoadLanguages(fileName, names);
        chooseMainLanguage(*sessions.Find(fileName));
    } catch (...) {
        // A dictionary that failed to open is not left registered: a later
        // attempt must read the file again.
        if (added)
            sessions.CloseSession(fileName);
        throw;
    }
}

void TMultiLanguage::chooseMainLanguage(const TItemSession &session)
{
    if (session.LanguageCount() == 0)
        throw ELangException(QStringLiteral("No languages in dictionary."));
    // The first language is the main one unless a name or number says otherwise. A name is looked
    // up first; a number must lie in 0 to LanguageCount()-1.
    const TLanguage *main = &session.GetLanguage(0);
    if (!m_langMainName.isEmpty()) {
        main = session.FindLanguage(m_langMainName);
        if (!main)
            throw doesNotExist(m_langMainName);
    } else if (m_langMainNumber != -1) {
        if (m_langMainNumber < 0 || m_langMainNumber >= session.LanguageCount())
            throw doesNotExist(QString::number(m_langMainNumber));
        main = &session.GetLanguage(m_langMainNumber);
    }
    // All three start at the main language, so Retranslate right after opening maps main to main.
    m_main.Assign(*main);
    m_previous.Assign(m_main);
    m_current.Assign(m_main);
    m_currentName = m_current.Name;
    m_currentIndex = m_current.Index;
}

void TMultiLanguage::CloseDictionary(const QString &fileName)
{
    TLangSession::Instance().CloseSession(fileName);
}

void TMultiLanguage::SelectLanguage(const QString &name)
{
    const TItemSession *session = TLangSession::Instance().Find(m_fileName);
    // Without an open dictionary for the engine's file the call does nothing; a dictionary lacking
    // the name throws.
    if (!session)
        return;
    const TLanguage *language = session->FindLanguage(name);
    if (!language)
        throw notRegistered(name);
    ChangeLanguage(*language);
}

void TMultiLanguage::SelectLanguageByNumber(int position)
{
    const TItemSession *session = TLangSession::Instance().Find(m_fileName);
    if (!session)
        return;
    if (position < 0 || position >= session->LanguageCount())
        throw notRegistered(QString::number(position));
    ChangeLanguage(session->GetLanguage(position));
}

void TMultiLanguage::ChangeLanguage(const TLanguage &language)
{
    // Passing the current language itself would copy it over previous; this check keeps previous
    // as it was.
    if (&language == &m_current)
        return;
    // The language shown before becomes previous, which Retranslate translates from.
    m_previous.Assign(m_current);
    m_current.Assign(language);
    m_currentName = m_current.Name;
    m_currentIndex = m_current.Index;
}

void TMultiLanguage::TranslateWord(const QObject *owner, const QObject *propObject, const QString &key,
                                   const QString &defaultText, TStatusTranslate &state,
                                   const QString &sourceName, const QString &targetName, QString &result) const
{
    // On every early return the caller gets the default and stNo.
    result = defaultText;
    state = stNo;
    const TLangSession &sessions = TLangSession::Instance();
    const TLanguage *source = nullptr;
    const TLanguage *target = nullptr;
    if (AllFind) {
        // The loop stops once both are found. Until then, a later dictionary holding a language
        // replaces the earlier find, so source and target may come from different dictionaries.
        for (int i = 0; i < sessions.Count() && !(source && target); ++i) {
            const TItemSession &session = sessions.Session(i);
            if (const TLanguage *found = session.FindLanguage(sourceName))
                source = found;
            if (const TLanguage *found = session.FindLanguage(targetName))
                target = found;
        }
    } else {
        const TItemSession *session = sessions.Find(m_fileName);
        if (!session)
            return;
        source = session->FindLanguage(sourceName);
        target = session->FindLanguage(targetName);
    }
    if (!source || !target)
        return;
    // Copies: a lookup may close nothing, but the languages must not depend
    // on which dictionary they were found in.
    const TLanguage sourceCopy = *source;
    const TLanguage targetCopy = *target;
    TranslateWordLang(owner, propObject, key, defaultText, state, sourceCopy, targetCopy, result);
}

void TMultiLanguage::TranslateWordLang(const QObject *owner, const QObject *propObject, const QString &key,
                                       const QString &defaultText, TStatusTranslate &state,
                                       const TLanguage &source, const TLanguage &target, QString &result) const
{
    QStringList references;
    translateWordLang(owner, propObject, key, defaultText, state, source, target, result, references);
}

void TMultiLanguage::translateWordLang(const QObject *owner, const QObject *propObject, const QString &givenKey,
                                       const QString &defaultText, TStatusTranslate &state,
                                       const TLanguage &source, const TLanguage &target, QString &result,
                                       QStringList &references) const
{
    QString key = givenKey;
    // If the before-hook forbids translating, the result is the key (as the hook may have
    // rewritten it), not the default.
    result = key;
    if (OnWordTranslateBefore) {
        bool canTranslate = true;
        OnWordTranslateBefore(propObject, target, key, canTranslate);
        if (!canTranslate)
            return;
    }

    QString work = key;
    const TLangSession &sessions = TLangSession::Instance();
    if (AllFind) {
        for (int i = 0; i < sessions.Count(); ++i) {
            const TItemSession &session = sessions.Session(i);
            // Only dictionaries holding both languages are asked. The first hit ends the search
            // and is reported as stOther rather than stOk.
            if (!session.FindLanguage(source.Name) || !session.FindLanguage(target.Name))
                continue;
            session.FindTranslation(owner, propObject, key, state, source, target, work);
            if (state == stOk) {
                state = stOther;
                break;
            }
        }
    } else if (const TItemSession *session = sessions.Find(m_fileName); session && !m_fileName.isEmpty()) {
        session->FindTranslation(owner, propObject, key, state, source, target, work);
    }
    if (OnWordTranslateAfter)
        OnWordTranslateAfter(propObject, target, key, work, state);
    result = work;

    const QString &unilang = MLLanguageName(LangUnilang);
    const QString &unitext = MLLanguageName(LangUnitext);
    // Translating into Unilang returns what the lookup gave, with no Unitext fallback, no
    // references and no default.
    if (sameName(target, unilang))
        return;

    bool secondChance = false;
    // A miss is looked up again into Unitext through the public TranslateWord, so that lookup
    // starts its own reference list; a key missing in English but present in Unitext yields the
    // Unitext text.
    if (state == stNo && !sameName(target, unitext)) {
        const QString firstResult = result;
        TranslateWord(owner, propObject, firstResult, defaultText, state, source.Name, unitext, result);
        secondChance = true;
    }
    // A backslash-wrapped result is looked up as a key in turn, backslashes kept. The chain counts
    // as missing, giving the default with stNo, once MaxReferenceDepth keys were passed, when the
    // result is a key already passed, or when it names itself.
    if (isReference(result) && !sameName(target, unitext)) {
        if (references.size() >= MaxReferenceDepth || references.contains(result) || result == key) {
            state = stNo;
            result = defaultText;
        } else {
            references.append(key);
            const QString referenced = result;
            translateWordLang(owner, propObject, referenced, defaultText, state, source, target, result,
                              references);
        }
    } else if (secondChance) {
        state = stNo;
    }
    // Without the Unitext try, a miss gives the default, except when source and target are the
    // same language, where the lookup's text stays.
    if (!secondChance && state == stNo && !sameName(source, target.Name))
        result = defaultText;
}

void TMultiLanguage::TranslateFromMain(const QObject *owner, const QObject *propObject, const QString &key,
                                       const QString &defaultText, TStatusTranslate &state,
                                       const TLanguage &target, QString &result) const
{
    // m_main is the language OpenDictionary chose as main.
    TranslateWordLang(owner, propObject, key, defaultText, state, m_main, target, result);
}

void TMultiLanguage::TranslateWordFromMain(const QObject *owner, const QObject *propObject, const QString &key,
                                           const QString &defaultText, TStatusTranslate &state,
                                           const QString &targetName, QString &result) const
{
    TranslateWord(owner, propObject, key, defaultText, state, m_main.Name, targetName, result);
}

void TMultiLanguage::Retranslate(const QObject *owner, const QObject *propObject, const QString &key,
                                 const QString &defaultText, TStatusTranslate &state, QString &result) const
{
    QString inMain;
    // Two steps: the previous language back to the main one, then main to current; the status
    // returned is that of the second step.
    TranslateWordLang(owner, propObject, key, defaultText, state, m_previous, m_main, inMain);
    TranslateFromMain(owner, propObject, inMain, defaultText, state, m_current, result);
}
