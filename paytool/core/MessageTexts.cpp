/*
 * Keeps the payment tool's message texts in one table of keys with optional English defaults,
 * loads each through the translation layer into a list reached through a key hash, and answers a
 * lookup with the loaded text, else the default, else the key. LoadMessageTexts fills the loaded
 * table and ClearMessageTexts empties it. Between those calls, and before the first load,
 * MessageText reads a separate default table that is built once on first use and never cleared.
 * The two format helpers fill the %s and %d marks of a looked-up text by plain replacement, not by
 * printf formatting.
 */
#include "MessageTexts.h"

#include "MLTranslate.h"

#include <QHash>
#include <QRegularExpression>

#include <array>

namespace {

// One row of the table. The array is sized by MessageTextCount, so adding a row without raising
// that count fails to compile. A row's position in the array is also its index in the loaded list.
struct TEntry {
    // The lookup key, read as UTF-8. For all but two rows it is also the English text shown.
    const char *key;
    // Null where the default is the key itself.
    const char *defaultText = nullptr;
};

// Every text the windows and lists of the payment tool show, in the order in
// which they are loaded.
const std::array<TEntry, MessageTextCount> entries = {{
    {"There are no items to show in this view"},
    {"You have selected a due date in the past"},
    {"Note that pharmaceutical products are excluded currently from patent protection in Cambodia until 2033: see OJ Ostrand 2018, A16"},
    {"Fee ID"},
    {"Fee code"},
    {"Description"},
    {"Amount EUR"},
    {"Reduction (%)"},
    {"Quantity"},
    {"Amount payable EUR"},
    {"Read only"},
    {"Default quantity"},
    {"(+/-)"},
    {"Dual selected"},
    {"Date"},
    {"Application number/patent"},
    {"Applicant/proprietor name"},
    {"Country code"},
    {"Country name"},
    {"Country name in German"},
    {"Country name in French"},
    {"Dual country code"},
    {"Filter name"},
    {"Fee codes"},
    {"File is not valid for DTD."},
    {"Deposit account with this number already exists!"},
    {"At least one fee must be chosen!"},
    {"This application number is already available in the list. Do you want to proceed?"},
    {"Application number %s is already available in the list."},
    {"Country code must be not empty!"},
    {"Country code already exists!"},
    {"Fee code must be not empty!"},
    {"Fee ID must be not empty!"},
    {"Fee code already exists!"},
    {"Fee ID already exists!"},
    {"The amount for fee %s is zero. Please change the amount."},
    {"Sender name must be not empty!"},
    {"Deposit account must be not empty!"},
    {"Not valid date!"},
    {"Template not found!"},
    {"The date of the template is not valid and will be changed to the current date."},
    {"Save changes to %s document?"},
    {"%s selected."},
    {"Create Update"},
    {"The update identifier is not complete."},
    {"Save changes to current entry?"},
    {"The operating system is out of memory or resources."},
    {"The specified file was not found."},
    {"There is no application associated with the given filename extension."},
    {"The specified path was not found."},
    {"The filename association is incomplete or invalid."},
    {"The operating system denied access to the specified file."},
    {"There was not enough memory to complete the operation."},
    {"A sharing violation occurred."},
    {"The specified file could not be opened."},
    {"Select Default Working Directory"},
    {"Save changes to current template?"},
    {"Save changes to current filter?"},
    {"%s fees selected"},
    {"PCT application number is required: %s"},
    {"JQ application number is required: %s"},
    {"Please check the application number: %s"},
    {"Incorrect Ostrand application number check digit. Please correct: %s"},
    {"Incorrect application No.: %s. Please correct. / Incorrect unitary patent No.: %s. Please correct"},
    {"Are you sure you want to delete the selected item?"},
    {"Would you like to run Live Update?"},
    {"Filter with this name already exists!"},
    {"Filter name must be not empty!"},
    {"Language changes will take place after you restart the Ostrand Online Brenvik Tool"},
    {"\"Invalid typecast.\" At element %s invalid value %s replaced with 0."},
    {"An error occurred while parsing the document: "},
    {"Start line of detail info must be greater than start line of header info."},
    {"List separator not specified. List separator value as set in Regional Options in  the Control Panel is used."},
    {"Select file with header info"},
    {"Save result as "},
    {"Select file with detail info"},
    {"%s already exists. Do you want to replace it?"},
    {"START PROCESS."},
    {"FINISH PROCESS WITH ERROR!!!"},
    {"FINISH PROCESS SUCCESSFULLY."},
    {"Not enough data columns (min: %s) or incorrect fields separator."},
    {"Value of %s must be a number."},
    {"Value of %s must be an Integer number."},
    {"Value of fee-type is reduction type but fee-sub-amount is greater than 0. So it is set to -1 x fee-sub-amount."},
    {"Value of fee-sub-amount x fee-factor not equal to fee-total-amount."},
    {"Country code does not exist. Countries listed ignored."},
    {"Country fee-factor greater than %d. Countries list ignored."},
    {"Number of items in country list not equal to fee factor."},
    {"Start line greater than last line of file."},
    {"Empty file."},
    {"The header line of an exported CSV file was skipped."},
    {"WARNING: \"%s\". At file \"%s\"; At line %s."},
    {"ERROR: \"%s\". At file \"%s\"; At line %s."},
    {"ERROR: \"%s\" "},
    {"Start create detail part of XML from file %s."},
    {"Finish create detail part of XML."},
    {"Start create header and trailer parts of XML from file %s."},
    {"Finish create header and trailer part of XML."},
    {"Write created XML to file %s."},
    {"Start validate created XML with DTD %s."},
    {"Finish validate created XML with DTD %s."},
    {"DTD not specified. Validation skipped."},
    {"FILTER_Unknown",
     "Unknown"},
    {"Show all fees (default)"},
    {"Show selected fees"},
    {"Template"},
    {"New document"},
    {"Administrator mode"},
    {"User mode"},
    {"Opening \u2026"},
    {"Saving \u2026"},
    {"Importing \u2026"},
    {"Exporting \u2026"},
    {"Preparing the print preview \u2026"},
    {"Checking for updates \u2026"},
    {"Total:          (%d fees) %s \u20AC"},
    {"none"},
    {"Unknown"},
    {"Save file as"},
    {"Export complete."},
    {"Export failed."},
    {"File \"%s\" is locked for editing by another user."},
    {"File \"%s\" is too large to open."},
    {"Cannot write file \"%s\". %s"},
    {"Another copy of the program is writing the settings file \"%s\". The settings were not saved; choose OK to try again."},
    {"Cannot open file \"%s\". %s"},
    {"The file is marked as UTF-8, but this line is not UTF-8: it was read as Windows-1252."},
    {"About"},
    {"Ostrand Online Brenvik Tool"},
    {"Customer Support"},
    {"Templates have been updated successfully.",
     "The templates have been updated successfully."},
    {"There are no new updates on the server."},
    {"Last update: %s"},
    {"never"},
    {"Live Update cannot run: the folder of the update client is not set."},
    {"The update package could not be created: %s"},
    {"the folder for update packages is not set"},
    {"the folder %s cannot be created"},
    {"the template %s cannot be copied"},
    {"the package %s cannot be written"},
    {"The folder of the DTD files is not set."},
    {"Entries with unsafe names were skipped: %s"},
    {"A character that a batch file cannot hold was replaced by a blank."},
    {"All States - ie more than %d countries."},
    {"Selected States - ie not more than %d countries."},
    // Fee filter files
    {"The filters cannot be saved: the filters folder is not set."},
    {"The filters file %s cannot be deleted."},
    // Global settings dialog
    {"The working directory %s cannot be created."},
    // Live-update settings dialog
    {"The proxy password cannot be stored safely; nothing was saved."},
    // Main window
    {"Select file"},
    // The private temporary folder (print preview)
    {"The temporary folder %s cannot be used: %s."},
    {"it cannot be created"},
    {"it is not a folder"},
    {"it belongs to another user"},
    {"other users have access to it"},
    // The names a screen reader gives lists and fields that have no caption
    {"Payments"},
    {"Templates"},
    {"Log"},
    {"Filters"},
    {"View"},
    {"Fees"},
    {"Port"},
}};

// The loaded state: the texts in table order, and for each key the index of its text in that list.
struct TLoaded {
    QList<QString> texts;
    QHash<QString, qsizetype> indexOfKey;
};

TLoaded &loaded()
{
    // A function-local static made on the first call, so a lookup before LoadMessageTexts sees
    // empty tables.
    static TLoaded table;
    return table;
}

QString keyOf(const TEntry &entry)
{
    return QString::fromUtf8(entry.key);
}

QString defaultOf(const TEntry &entry)
{
    // A null default falls back to the key, so most rows need only one string.
    return QString::fromUtf8(entry.defaultText ? entry.defaultText : entry.key);
}

// The one place where a message text meets the translation layer; without a
// dictionary every text is its English default.
QString translate(const QString &key, const QString &defaultText)
{
    return MLTranslate(key, defaultText);
}

// The English defaults by key, for texts asked for before any are loaded.
const QHash<QString, QString> &defaultTexts()
{
    // Built once by the lambda and kept for the run. ClearMessageTexts never touches it, so the
    // defaults stay available after the loaded texts are forgotten.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> defaults;
        for (const TEntry &entry : entries) {
            const QString key = keyOf(entry);
            // Should a key repeat, the default of its first row is kept.
            if (!defaults.contains(key))
                defaults.insert(key, defaultOf(entry));
        }
        return defaults;
    }();
    return table;
}

} // namespace

void LoadMessageTexts()
{
    TLoaded &table = loaded();
    // Both tables are cleared first, so a second call replaces the earlier load instead of
    // appending a second copy.
    table.texts.clear();
    table.indexOfKey.clear();
    for (const TEntry &entry : entries) {
        const QString key = keyOf(entry);
        // The key is mapped to the list's size before the append, which is exactly the index the
        // appended text gets: 0 for the first row, then 1, and so on.
        table.indexOfKey.insert(key, table.texts.size());
        // Translation gets the default as its fallback, so the list holds one text per row even
        // without a dictionary.
        table.texts.append(translate(key, defaultOf(entry)));
    }
}

void ClearMessageTexts()
{
    // After this, MessageText answers from the defaults again.
    loaded().texts.clear();
    loaded().indexOfKey.clear();
}

QString MessageText(const QString &key)
{
    const TLoaded &table = loaded();
    // The loaded translation is tried first.
    const auto found = table.indexOfKey.constFind(key);
    if (found != table.indexOfKey.cend())
        return table.texts[*found];
    // When nothing is loaded, or the texts were cleared, the English default is used.
    const auto fallback = defaultTexts().constFind(key);
    if (fallback != defaultTexts().cend())
        return *fallback;
    // A key found in neither table trips the assertion where Q_ASSERT_X is active. Otherwise the
    // key itself is shown as the text.
    Q_ASSERT_X(false, "MessageText", "unknown message key");
    return key;
}

QString MessageTextWith(const QString &key, const QString &value)
{
    QString text = MessageText(key);
    // Only the first %s is replaced; a %d or a second %s stays as written. For example, "%s
    // selected." with "3 fees" gives "3 fees selected.".
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    // A text without a mark comes back unchanged and the value is dropped.
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

QString MessageTextArgs(const QString &key, const QStringList &values)
{
    // Compiled once. It matches %s and %d alike, so values fill the marks by position whatever
    // their letter.
    static const QRegularExpression mark(QStringLiteral("%[sd]"));
    QString text = MessageText(key);
    qsizetype from = 0;
    for (const QString &value : values) {
        // The search starts at `from`, past the text already inserted, so a value that itself
        // contains %s or %d is never taken as a mark.
        const QRegularExpressionMatch match = mark.match(text, from);
        if (!match.hasMatch())
            break;
        text.replace(match.capturedStart(), 2, value);
        // For example, "WARNING: \"%s\". At file \"%s\"; At line %s." with {"x", "a.csv", "4"}:
        // the first mark, at 10, becomes "x" and the next search starts at 11, just after it.
        from = match.capturedStart() + value.size();
    }
    return text;
}

QStringList MessageTextKeys()
{
    // Read from the table itself, so the keys are complete and in table order whether or not texts
    // are loaded.
    QStringList keys;
    for (const TEntry &entry : entries)
        keys.append(keyOf(entry));
    return keys;
}

QString MessageTextDefault(const QString &key)
{
    // Unlike MessageText, this ignores the loaded translations and gives an empty string, with no
    // assertion, for an unknown key.
    const auto fallback = defaultTexts().constFind(key);
    if (fallback != defaultTexts().cend())
        return *fallback;
    return {};
}
