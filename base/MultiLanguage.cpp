#include "MultiLanguage.h"

#include "AvailableLanguageList.h"
#include "ItemSession.h"
#include "LangException.h"
#include "LangSession.h"
#include "MLProgram.h"
#include "MissingWordsLog.h"
#include "Paths.h"
#include "KnownFolders.h"
#include "RegStringList.h"

#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>

namespace {

bool sameName(const TLanguage &language, const QString &name)
{
    return language.Name.compare(name, Qt::CaseInsensitive) == 0;
}

bool isReference(const QString &word)
{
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

ELangException notStrings(const QString &property)
{
    return ELangException(QStringLiteral("Property is not TStrings: %1.").arg(property));
}

// The component's properties that the class table names for its class, in
// the order the component publishes them; names compare without case.
QList<QMetaProperty> registeredProperties(const QObject *component)
{
    QList<QMetaProperty> properties;
    const TRegObj *entry = TRegStringList::Instance().Find(component->metaObject());
    if (!entry)
        return properties;
    const QMetaObject *meta = component->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (entry->Properties.contains(QLatin1StringView(p.name()), Qt::CaseInsensitive))
            properties << p;
    }
    return properties;
}

bool isText(const QMetaProperty &p)
{
    return p.metaType() == QMetaType::fromType<QString>();
}

bool isLines(const QMetaProperty &p)
{
    return p.metaType() == QMetaType::fromType<QStringList>();
}

QString nameOr(const QObject *object, const QString &none)
{
    return object ? object->objectName() : none;
}

struct DebugDialogState {
    TMultiLanguage::TDebugDialog dialog;
    bool ignoredForGood = false;
};

DebugDialogState &debugDialog()
{
    static DebugDialogState state;
    return state;
}

} // namespace

TMultiLanguage::TMultiLanguage(QObject *owner)
    : DebugLog(MLHasSwitch(QStringLiteral("-MLDEBUG"))), DebugDialog(MLHasSwitch(DebugDialogSwitch())), m_owner(owner)
{
}

QString &TMultiLanguage::DebugDialogSwitch()
{
    static QString text = QStringLiteral("-MLDEBUGDLG");
    return text;
}

void TMultiLanguage::SetDebugDialog(const TDebugDialog &dialog)
{
    debugDialog().dialog = dialog;
}

void TMultiLanguage::SetFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
                     ? fileName
                     : Paths::join(KnownFolders::programFolder(), fileName);
    if (!m_fileName.isEmpty())
        LoadDictionary();
}

void TMultiLanguage::LoadDictionary()
{
    TLangSession &sessions = TLangSession::Instance();
    const bool added = sessions.AddSession(m_fileName) >= 0;
    try {
        if (added)
            sessions.Find(m_fileName)->LoadWithoutRemarks(m_fileName);
        chooseMainLanguage(*sessions.Find(m_fileName));
    } catch (...) {
        if (added)
            sessions.CloseSession(m_fileName);
        throw;
    }
}

void TMultiLanguage::SetMainLanguage(const TLanguage &language)
{
    if (&language != &m_main)
        ChangeLanguage(language);
}

void TMultiLanguage::SetPreviousLanguage(const TLanguage &language)
{
    m_previous.Assign(language);
}

void TMultiLanguage::SetLangMainName(const QString &name)
{
    m_langMainName = name;
    if (!name.isEmpty())
        m_langMainNumber = -1;
}

void TMultiLanguage::SetLangMainNumber(int number)
{
    m_langMainNumber = number;
    if (number != -1)
        m_langMainName.clear();
}

void TMultiLanguage::OpenDictionary(const QString &fileName, const QStringList &names)
{
    m_fileName = fileName;
    TLangSession &sessions = TLangSession::Instance();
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
    bool canChange = true;
    if (OnLangChangeBefore)
        OnLangChangeBefore(this, m_previous, language, canChange);
    if (!canChange)
        return;
    if (&language != &m_current) {
        const TLanguage target = language; // `language` may be one of ours
        m_previous.Assign(m_current);
        m_current.Assign(target);
        m_currentName = m_current.Name;
        m_currentIndex = m_current.Index;
        // An engine without owner only keeps the languages.
        if (!m_owner)
            return;
        if (TranslateForm)
            TranslateComponentTexts(m_owner, m_previous, m_current);
        if (CacheToBuild || m_cacheGeneration != TItemSession::Generation()) {
            buildCache();
            CacheToBuild = false;
        }
        applyCache(m_current);
    }
    if (DesignerML)
        DesignerML->LanguageChanged(m_current.Index);
    if (OnLangChangeAfter)
        OnLangChangeAfter(this, m_previous, m_current);
}

QString TMultiLanguage::translateText(QObject *component, const QString &text, const TLanguage &from,
                                      const TLanguage &to) const
{
    // A text without translation keeps what it shows now.
    TStatusTranslate state = stNo;
    QString result;
    TranslateWordLang(component->parent(), component, text, text, state, from, to, result);
    return result;
}

void TMultiLanguage::TranslateComponentTexts(QObject *component, const TLanguage &from, const TLanguage &to)
{
    for (const QMetaProperty &p : registeredProperties(component)) {
        if (!p.isReadable() || !p.isWritable())
            continue;
        const QString name = QLatin1StringView(p.name());
        const TPropertyNameScope scope(name);
        if (isText(p)) {
            p.write(component, translateText(component, p.read(component).toString(), from, to));
        } else if (isLines(p)) {
            QStringList lines = p.read(component).toStringList();
            for (QString &line : lines)
                line = translateText(component, line, from, to);
            p.write(component, lines);
        } else {
            throw notStrings(name);
        }
    }
}

void TMultiLanguage::TranslateOwnerForm(QObject *component, const QString &fromName, const QString &toName)
{
    const TItemSession *session = TLangSession::Instance().Find(m_fileName);
    if (!session || !component)
        return;
    const TLanguage *from = session->FindLanguage(fromName);
    if (!from)
        throw notRegistered(fromName);
    const TLanguage *to = session->FindLanguage(toName);
    if (!to)
        throw notRegistered(toName);
    const TLanguage source = *from;
    const TLanguage target = *to;
    bool canChange = true;
    if (OnLangChangeBefore)
        OnLangChangeBefore(this, m_previous, target, canChange);
    if (!canChange)
        return;
    if (TranslateForm)
        TranslateComponentTexts(component, source, target);
    for (QObject *owned : component->findChildren<QObject *>())
        TranslateComponentTexts(owned, source, target);
    if (DesignerML)
        DesignerML->LanguageChanged(target.Index);
    if (OnLangChangeAfter)
        OnLangChangeAfter(this, m_previous, target);
}

const TLanguageItem *TMultiLanguage::findItem(const QString &text, const TItemSession *&session) const
{
    session = nullptr;
    if (text.isEmpty())
        return nullptr;
    const auto lookIn = [&](const TItemSession &candidate) -> const TLanguageItem * {
        const TLanguage *main = candidate.FindLanguage(m_main.Name);
        const TLanguageItem *item = main ? candidate.FindItem(text, *main) : nullptr;
        if (item)
            session = &candidate;
        return item;
    };
    const TLangSession &sessions = TLangSession::Instance();
    if (const TItemSession *own = sessions.Find(m_fileName)) {
        if (const TLanguageItem *item = lookIn(*own))
            return item;
    }
    if (AllFind) {
        for (int i = 0; i < sessions.Count(); ++i) {
            if (const TLanguageItem *item = lookIn(sessions.Session(i)))
                return item;
        }
    }
    return nullptr;
}

const TLanguageItem *TMultiLanguage::reportMiss(QObject *component, const QString &property, int line,
                                                const QString &text, const TItemSession *session,
                                                const TLanguageItem *item)
{
    if (text.isEmpty())
        return item;
    if (!session)
        session = TLangSession::Instance().Find(m_fileName);
    if (!session)
        return item;
    const auto wordOf = [&](int language) {
        const QString word = item ? session->ItemWord(*item, language) : QString();
        return word.isEmpty() ? text : word;
    };
    QStringList words;
    for (int language = 0; language < session->LanguageCount(); ++language)
        words << wordOf(language);
    const QString mainPrefix = m_main.Prefix;

    if (DebugDialog && !debugDialog().ignoredForGood && debugDialog().dialog
        && !TMissingWordsLog::Logged(mainPrefix + text)) {
        std::vector<TLanguage> languages;
        for (int language = 0; language < session->LanguageCount(); ++language)
            languages.push_back(session->GetLanguage(language));
        for (int language = 0; language < session->LanguageCount(); ++language)
            words[language] = item ? session->ItemWord(*item, language) : text;
        const QString title = QStringLiteral("Debug:%1(%2).%3")
                                  .arg(QString::fromLatin1(component->metaObject()->className()),
                                       component->objectName(), property);
        TMissingWordsLog::Remember(mainPrefix + text);
        const TDebugDialogResult answer = debugDialog().dialog(title, languages, words);
        if (answer == TDebugDialogResult::IgnoreAll)
            debugDialog().ignoredForGood = true;
        if (answer == TDebugDialogResult::Ok) {
            TItemSession *editable = TLangSession::Instance().Find(m_fileName);
            if (editable && editable == session) {
                editable->AddItem(words);
                const int main = editable->LanguagePosition(m_main.Name);
                if (main >= 0)
                    item = editable->FindItem(words[main], editable->GetLanguage(main));
            }
        }
    }
    if (DebugLog) {
        QStringList lines;
        for (int language = 0; language < session->LanguageCount(); ++language)
            lines << session->GetLanguage(language).Prefix + QLatin1Char('>') + words.value(language, text);
        lines << QStringLiteral("-ParentObject:>") + nameOr(component->parent(), QStringLiteral("Unknown"))
              << QStringLiteral("-ClassObject:>") + QString::fromLatin1(component->metaObject()->className())
              << QStringLiteral("-PropertyName:>") + property
              << QStringLiteral("-ObjectName:>") + nameOr(component, QStringLiteral("Nil"))
              << (line < 0 ? QStringLiteral("-Items:>Unknown") : QStringLiteral("-Items:>%1").arg(line))
              << QString();
        TMissingWordsLog::WriteEntry(mainPrefix + QLatin1Char('>') + text, lines);
    }
    return item;
}

void TMultiLanguage::buildCache()
{
    m_cache.clear();
    if (!m_owner)
        return;
    const auto cacheText = [&](QObject *component, const QString &property, int line, const QString &text) {
        const TItemSession *session = nullptr;
        const TLanguageItem *item = findItem(text, session);
        bool complete = item != nullptr;
        for (int l = 0; item && l < session->LanguageCount(); ++l) {
            if (session->GetLanguage(l).Name.compare(QLatin1String("STATISTICS"), Qt::CaseInsensitive) != 0)
                complete = complete && !session->ItemWord(*item, l).isEmpty();
        }
        if ((DebugLog || DebugDialog) && !complete)
            item = reportMiss(component, property, line, text, session, item);
        if (item && !session)
            session = TLangSession::Instance().Find(m_fileName);
        m_cache.push_back(CachedText {component, property, line, session, item});
    };
    QList<QObject *> components = m_owner->findChildren<QObject *>();
    components.prepend(m_owner);
    for (QObject *component : components) {
        if (component->objectName().isEmpty() || !ListComponents.contains(component->objectName()))
            continue;
        for (const QMetaProperty &p : registeredProperties(component)) {
            const QString name = QLatin1StringView(p.name());
            const TPropertyNameScope scope(name);
            if (isText(p)) {
                cacheText(component, name, -1, p.read(component).toString());
            } else if (isLines(p)) {
                const QStringList lines = p.read(component).toStringList();
                for (int line = 0; line < lines.size(); ++line)
                    cacheText(component, name, line, lines[line]);
            } else {
                throw notStrings(name);
            }
        }
    }
    m_cacheGeneration = TItemSession::Generation();
}

void TMultiLanguage::applyCache(const TLanguage &language)
{
    for (const CachedText &cached : m_cache) {
        if (!cached.component || !cached.item || !cached.session)
            continue;
        const int position = cached.session->LanguagePosition(language.Name);
        const QString word = position < 0 ? QString() : cached.session->ItemWord(*cached.item, position);
        if (word.isEmpty())
            continue;
        const QByteArray property = cached.property.toLatin1();
        if (cached.line < 0) {
            cached.component->setProperty(property.constData(), word);
            continue;
        }
        QStringList lines = cached.component->property(property.constData()).toStringList();
        if (cached.line < lines.size()) {
            lines[cached.line] = word;
            cached.component->setProperty(property.constData(), lines);
        }
    }
}

void TMultiLanguage::TranslateWord(const QObject *owner, const QObject *propObject, const QString &key,
                                   const QString &defaultText, TStatusTranslate &state,
                                   const QString &sourceName, const QString &targetName, QString &result) const
{
    result = defaultText;
    state = stNo;
    const TLangSession &sessions = TLangSession::Instance();
    const TLanguage *source = nullptr;
    const TLanguage *target = nullptr;
    if (AllFind) {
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
    if (sameName(target, unilang))
        return;

    bool secondChance = false;
    if (state == stNo && !sameName(target, unitext)) {
        const QString firstResult = result;
        TranslateWord(owner, propObject, firstResult, defaultText, state, source.Name, unitext, result);
        secondChance = true;
    }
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
    if (!secondChance && state == stNo && !sameName(source, target.Name))
        result = defaultText;
}

void TMultiLanguage::TranslateFromMain(const QObject *owner, const QObject *propObject, const QString &key,
                                       const QString &defaultText, TStatusTranslate &state,
                                       const TLanguage &target, QString &result) const
{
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
    TranslateWordLang(owner, propObject, key, defaultText, state, m_previous, m_main, inMain);
    TranslateFromMain(owner, propObject, inMain, defaultText, state, m_current, result);
}
