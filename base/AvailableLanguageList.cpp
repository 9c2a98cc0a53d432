/*
 * Builds the numbered language list from a fixed table in which a row's index is its language
 * number, and keeps one list per process, made on first use. The variant decides where the list
 * ends. A rebuild replaces both the list and the cached dictionary names. The free functions look
 * languages up by code or number, falling back to Unitext or an empty code.
 */
#include "AvailableLanguageList.h"

#include "MLProgram.h"

#include <array>

namespace {

struct LanguageRow {
    const char *name;
    const char *code;
};

// Row index is the language number, so the order must match the enum in the header (Turkish at 32,
// Macedonian at 33).
constexpr std::array<LanguageRow, 34> kLanguages = {{
    {"Unilang", ""},       {"Unitext", ""},      {"English", "en"},   {"German", "de"},
    {"Russian", "ru"},     {"French", "fr"},     {"Spanish", "es"},   {"Belarus", ""},
    {"Israel", ""},        {"Italian", "it"},    {"Chinese", "zh"},   {"Finnish", "fi"},
    {"Japanese", "ja"},    {"Swedish", "sv"},    {"Czech", "cs"},     {"remUser1", ""},
    {"remUser2", ""},      {"Bulgarian", "bg"},  {"Danish", "da"},    {"Estonian", "et"},
    {"Greek", "el"},       {"Hungarian", "hu"},  {"Irish", "ga"},     {"Icelandic", "is"},
    {"Lithuanian", "lt"},  {"Luxembourgish", "lu"}, {"Dutch", "nl"},  {"Polish", "pl"},
    {"Portuguese", "pt"},  {"Romanian", "ro"},   {"Slovenian", "sl"}, {"Slovak", "sk"},
    {"Turkish", "tr"},     {"Macedonian", "mk"},
}};

struct Globals {
    std::unique_ptr<TAvailableLanguageList> list;
    std::array<QString, kLanguages.size()> names;

    void rebuild()
    {
        // The update-client variant stops at Turkish, so Macedonian is left out of its list and
        // its name stays empty.
        const quint8 last = MLVariant() == TMLVariant::UpdateClient ? LangTurkish : LangMacedonian;
        list = std::make_unique<TAvailableLanguageList>(last);
        // Clearing first keeps the names beyond a shorter list's last language empty after a
        // rebuild.
        names.fill(QString());
        for (quint8 n = 0; n <= last; ++n)
            names[n] = list->FindByNumber(n)->DictionaryName;
    }
};

Globals &globals()
{
    // The lambda runs once, on the first call, so the list exists before any caller can read it.
    static Globals g = [] {
        Globals made;
        made.rebuild();
        return made;
    }();
    return g;
}

// The list lives from first use to the end of the process, so a caller can
// never meet a list that is not there yet or already gone: no check needed.
const TAvailableLanguageList &assignedList()
{
    return *globals().list;
}

} // namespace

TAvailableLanguageList::TAvailableLanguageList(quint8 lastNumber)
{
    // The table size caps the loop, so a lastNumber above 33 still gives 34 entries.
    for (quint8 n = 0; n <= lastNumber && n < kLanguages.size(); ++n)
        AddLanguage(QLatin1String(kLanguages[n].name), QLatin1String(kLanguages[n].code), n);
}

const TAvailableLanguage &TAvailableLanguageList::AddLanguage(const QString &name, const QString &code,
                                                              quint8 number)
{
    // DictionaryName is the name plus a colon, e.g. "English:".
    m_entries.push_back(std::make_unique<TAvailableLanguage>(
        TAvailableLanguage {code, name + QLatin1Char(':'), name, number}));
    return *m_entries.back();
}

const TAvailableLanguage *TAvailableLanguageList::FindByCode(const QString &code) const
{
    for (const auto &entry : m_entries) {
        // Linear and first-match: six rows have an empty code, so an empty code finds Unilang,
        // number 0.
        if (entry->Code.compare(code, Qt::CaseInsensitive) == 0)
            return entry.get();
    }
    return nullptr;
}

const TAvailableLanguage *TAvailableLanguageList::FindByNumber(quint8 number) const
{
    for (const auto &entry : m_entries) {
        if (entry->Number == number)
            return entry.get();
    }
    return nullptr;
}

const TAvailableLanguageList &MLLanguageList()
{
    return assignedList();
}

void MLResetLanguageList()
{
    globals().rebuild();
}

const QString &MLLanguageName(quint8 number)
{
    static const QString none;
    // Numbers from 34 up get a shared empty string instead of indexing past the array.
    return number < globals().names.size() ? globals().names[number] : none;
}

quint8 MLLanguageByCode(const QString &code)
{
    const TAvailableLanguage *entry = assignedList().FindByCode(code);
    // An unknown code maps to Unitext (1), never to a null result.
    return entry ? entry->Number : quint8(LangUnitext);
}

QString MLLanguageCode(quint8 number)
{
    const TAvailableLanguage *entry = assignedList().FindByNumber(number);
    return entry ? entry->Code : QString();
}
