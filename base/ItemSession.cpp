#include "ItemSession.h"

#include "DictionaryFile.h"
#include "LangException.h"
#include "MLProgram.h"
#include "MissingWordsLog.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

ELangException notRegistered(const QString &what)
{
    return ELangException(QStringLiteral("Language \"%1\" is not registered.").arg(what));
}

// Numbers are never translated: optional leading blanks, an optional sign,
// then decimal digits or hexadecimal ones after "$", "x", "X", "0x" or "0X",
// nothing after them, within the signed 32-bit range.
bool readsAsInteger(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^ *([+-]?)(?:([0-9]+)|(?:\\$|0[xX]|[xX])([0-9A-Fa-f]+))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const bool negative = match.captured(1) == QLatin1String("-");
    const bool hex = match.captured(2).isEmpty();
    QString digits = hex ? match.captured(3) : match.captured(2);
    const int base = hex ? 16 : 10;
    digits.remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
    if (digits.size() > 10)
        return false;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    const qulonglong limit = negative ? qulonglong(std::numeric_limits<qint32>::max()) + 1
                                      : qulonglong(std::numeric_limits<qint32>::max());
    return ok && value <= limit;
}

} // namespace

TItemSession::TItemSession() : DebugLog(MLHasSwitch(QStringLiteral("-MLDEBUG"))) {}

TItemSession::~TItemSession() = default;

const TLanguage *TItemSession::FindLanguage(const QString &name) const
{
    const int position = LanguagePosition(name);
    return position < 0 ? nullptr : m_languages[position].get();
}

int TItemSession::LanguagePosition(const QString &name) const
{
    for (int i = 0; i < LanguageCount(); ++i) {
        if (m_languages[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TItemSession::requirePosition(const TLanguage &language) const
{
    const int position = LanguagePosition(language.Name);
    if (position < 0)
        throw notRegistered(language.Name);
    return position;
}

int TItemSession::requirePositionByCaption(const TLanguage &language) const
{
    const int position = LanguagePosition(language.Name);
    if (position < 0)
        throw notRegistered(language.Caption);
    return position;
}

void TItemSession::renumber()
{
    int languageOrdinal = 0;
    int remarkOrdinal = 0;
    for (int i = 0; i < LanguageCount(); ++i) {
        TLanguage &language = *m_languages[i];
        language.Index = i;
        if (!language.Active)
            language.Ordinal = -1;
        else
            language.Ordinal = language.IsRemark ? remarkOrdinal++ : languageOrdinal++;
    }
}

void TItemSession::AddLanguage(const TLanguage &language)
{
    if (FindLanguage(language.Name))
        return;
    auto added = std::make_unique<TLanguage>(language);
    added->SetPicture(language.Image);
    m_languages.push_back(std::move(added));
    m_wordLists.push_back(std::make_unique<TOneLangList>());
    for (auto &item : m_items)
        item->InsertColumn(item->Count());
    renumber();
    Modified = true;
}

void TItemSession::DeleteLanguage(const TLanguage &language)
{
    const int position = requirePositionByCaption(language);
    m_languages.erase(m_languages.begin() + position);
    m_wordLists.erase(m_wordLists.begin() + position);
    for (auto &item : m_items)
        item->RemoveColumn(position);
    // An entry left without any word is gone.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [](const std::unique_ptr<TLanguageItem> &item) {
                                     for (int i = 0; i < item->Count(); ++i) {
                                         if (item->WordIndex(i) != -1)
                                             return false;
                                     }
                                     return true;
                                 }),
                  m_items.end());
    renumber();
    Modified = true;
}

const TLanguageItem *TItemSession::Item(int position) const
{
    return position >= 0 && position < ItemCount() ? m_items[position].get() : nullptr;
}

int TItemSession::ItemPosition(const TLanguageItem *item) const
{
    for (int i = 0; i < ItemCount(); ++i) {
        if (m_items[i].get() == item)
            return i;
    }
    return -1;
}

QString TItemSession::ItemWord(const TLanguageItem &item, int languagePosition) const
{
    const int position = item.WordIndex(languagePosition);
    const TOneLangList &words = *m_wordLists.at(languagePosition);
    return words.IsValidPosition(position) ? words.GetWord(position) : QString();
}

const TLanguageItem *TItemSession::FindItem(const QString &word, const TLanguage &language) const
{
    const TOneLangList &words = *m_wordLists[requirePosition(language)];
    const int position = words.IndexOf(word);
    return position < 0 ? nullptr : words.ItemAt(position);
}

const TLanguageItem *TItemSession::AddItem(const QStringList &row)
{
    if (std::all_of(row.begin(), row.end(), [](const QString &w) { return w.isEmpty(); }))
        return nullptr;
    if (row.size() != LanguageCount())
        throw ELangException(QStringLiteral("Word not found. Operation aborted."));

    auto item = std::make_unique<TLanguageItem>(LanguageCount());
    for (int language = 0; language < LanguageCount(); ++language) {
        if (row[language].isEmpty())
            continue;
        const int position = m_wordLists[language]->Add(row[language], item.get());
        for (auto &other : m_items) {
            if (other->WordIndex(language) >= position)
                other->SetWordIndex(language, other->WordIndex(language) + 1);
        }
        item->SetWordIndex(language, position);
    }
    m_items.push_back(std::move(item));
    Modified = true;
    return m_items.back().get();
}

void TItemSession::removeItem(int itemPosition)
{
    const TLanguageItem &item = *m_items.at(itemPosition);
    for (int language = 0; language < LanguageCount(); ++language) {
        const int position = item.WordIndex(language);
        if (!m_wordLists[language]->IsValidPosition(position))
            continue;
        m_wordLists[language]->RemoveAt(position);
        for (auto &other : m_items) {
            if (other->WordIndex(language) > position)
                other->SetWordIndex(language, other->WordIndex(language) - 1);
        }
    }
    m_items.erase(m_items.begin() + itemPosition);
    Modified = true;
}

void TItemSession::FindTranslation(const QObject *owner, const QObject *propObject, const QString &key,
                                   TStatusTranslate &state, const TLanguage &source,
                                   const TLanguage &target, QString &result) const
{
    state = stNo;
    const int sourcePosition = requirePosition(source);
    const int targetPosition = requirePosition(target);
    result = key;
    if (readsAsInteger(key))
        return;
    if (key.isEmpty() || sourcePosition == targetPosition) {
        state = stOk;
        return;
    }
    const TOneLangList &sourceWords = *m_wordLists[sourcePosition];
    const int position = sourceWords.IndexOf(key);
    if (position < 0) {
        if (DebugLog)
            TMissingWordsLog::Write(*this, sourcePosition, key, owner, propObject);
        return;
    }
    const TLanguageItem *item = sourceWords.ItemAt(position);
    if (!item)
        return;
    // A position outside the target's list counts as a missing word.
    const int targetWord = item->WordIndex(targetPosition);
    const TOneLangList &targetWords = *m_wordLists[targetPosition];
    if (!targetWords.IsValidPosition(targetWord))
        return;
    state = stOk;
    result = targetWords.GetWord(targetWord);
    if (result.isEmpty()) {
        result = key;
        state = stNo;
    }
}

bool TItemSession::LoadLanguages(const QString &fileName, const QStringList &names)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::ByNames, names, {});
}

bool TItemSession::LoadFromFile(const QString &fileName)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::Full, {}, {});
}

bool TItemSession::LoadWithoutRemarks(const QString &fileName)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::WithoutRemarks, {}, {});
}

bool TItemSession::LoadByNumbers(const QString &fileName, const QList<int> &positions)
{
    return TDictionaryFile::Load(*this, fileName, TDictionaryFile::ByNumbers, {}, positions);
}

bool TItemSession::SaveToFile(const QString &fileName)
{
    const bool saved = TDictionaryFile::Save(*this, fileName, false);
    Modified = Modified && !saved;
    return saved;
}

bool TItemSession::SaveToFileWide(const QString &fileName)
{
    const bool saved = TDictionaryFile::Save(*this, fileName, true);
    Modified = Modified && !saved;
    return saved;
}

void TItemSession::ClearAll()
{
    m_items.clear();
    m_wordLists.clear();
    m_languages.clear();
}

void TItemSession::TakeContent(TItemSession &other)
{
    m_languages = std::move(other.m_languages);
    m_wordLists = std::move(other.m_wordLists);
    m_items = std::move(other.m_items);
    other.ClearAll();
    renumber();
}
