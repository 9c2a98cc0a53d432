#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One language the system knows, by its fixed number.
struct TAvailableLanguage {
    QString Code;           // "de"; empty for six entries
    QString DictionaryName; // Name + ":", as the language stands in a dictionary file
    QString Name;           // "German"
    quint8 Number = 0;
};

// Language numbers other code tests directly.
enum : quint8 {
    LangUnilang = 0, // the key language
    LangUnitext = 1, // the second-chance language
    LangEnglish = 2,
    LangGerman = 3,
    LangFrench = 5,
    LangTurkish = 32,
    LangMacedonian = 33,
};

// The fixed numbered list of languages, in number order.
class TAvailableLanguageList
{
public:
    // Filled with the table of languages; `lastNumber` ends it (the update
    // client's list ends at Turkish).
    explicit TAvailableLanguageList(quint8 lastNumber = LangMacedonian);

    const TAvailableLanguage &AddLanguage(const QString &name, const QString &code, quint8 number);

    // The first entry whose code equals `code` without regard to case; an
    // empty code finds Unilang. nullptr when none matches.
    const TAvailableLanguage *FindByCode(const QString &code) const;
    const TAvailableLanguage *FindByNumber(quint8 number) const;

    int Count() const { return static_cast<int>(m_entries.size()); }

private:
    std::vector<std::unique_ptr<TAvailableLanguage>> m_entries;
};

// The program's one list, for the variant in force (MLProgram.h).
const TAvailableLanguageList &MLLanguageList();

// Rebuilds the list and MLLanguageNames after the variant changed.
void MLResetLanguageList();

// Dictionary names indexed by language number ("English:" at 2); entries
// beyond the variant's last language are empty.
const QString &MLLanguageName(quint8 number);

// The Number of the language with that code; 1 (Unitext) when none has it.
quint8 MLLanguageByCode(const QString &code);

// The Code of the language with that number, empty when none (payment tool).
QString MLLanguageCode(quint8 number);
