/*
 * Holds fee filters, each a name and a sorted list of "feeId=mark" entries, in one process-wide
 * list that CreateFilterList makes and FreeFilterList drops; FilterList may be called only in
 * between. TFilter reads filters from the admin or user XML file, parsed against the filters DTD.
 * It writes the current mode's file back sorted by name, or deletes that file when the list is
 * empty. Reading turns each code element into an entry marked by its always_selected attribute,
 * and writing turns the entries back into code elements.
 */
#include "FeeFilter.h"

#include "ApplicationTitle.h"
#include "AvailableLanguageList.h"
#include "BatchFileLock.h"
#include "ExceptionText.h"
#include "Exceptions.h"
#include "FileReplacement.h"
#include "MLTranslate.h"
#include "MainIniStorage.h"
#include "MessageTexts.h"
#include "ObjectId.h"
#include "Paths.h"
#include "ProgramGlobals.h"
#include "SortObjectList.h"
#include "StrictInteger.h"
#include "StringUtils.h"
#include "XMLManager.h"
#include "XmlNodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr QChar NameValueSeparator = u'=';

// The single list behind FilterList, HasFilterList, CreateFilterList and FreeFilterList; it stays
// null until CreateFilterList runs.
std::unique_ptr<TFilterInfoList> &filterListSlot()
{
    static std::unique_ptr<TFilterInfoList> list;
    return list;
}

} // namespace

TFilterInfo::TFilterInfo()
    : Id(NextObjectId())
    , Name(MessageText(QStringLiteral("FILTER_Unknown")))
{
}

TFilterInfo::TFilterInfo(const QString &name, const QStringList &codes)
    : Id(NextObjectId())
    , Name(name)
{
    SetCodes(codes);
}

void TFilterInfo::SetCodes(const QStringList &codes)
{
    m_codes.clear();
    const auto before = [](const QString &a, const QString &b) { return AnsiCompareText(a, b) < 0; };
    for (const QString &entry : codes) {
        // Inserting at the lower bound keeps the entries sorted without regard to case and drops
        // an entry equal to one already present, so "A=1" and "a=1" give one entry, but "A=1" and
        // "A=0" give two.
        const auto place = std::lower_bound(m_codes.begin(), m_codes.end(), entry, before);
        if (place == m_codes.end() || AnsiCompareText(*place, entry) != 0)
            m_codes.insert(place, entry);
    }
    // True when any listed fee ID reads as marked, judged by that ID's first entry.
    AlwaysSelected = std::any_of(m_codes.cbegin(), m_codes.cend(), [this](const QString &entry) {
        return IsAlwaysSelected(entry.section(NameValueSeparator, 0, 0));
    });
}

bool TFilterInfo::IsAlwaysSelected(const QString &feeId) const
{
    // A fee ID listed twice counts with the mark of its first entry.
    const int first = IndexOfCode(feeId);
    return first >= 0 && CodeMark(first) == 1;
}

int TFilterInfo::IndexOfCode(const QString &feeId) const
{
    for (int index = 0; index < m_codes.size(); ++index) {
        // Only entries holding "=" are searched, so a bare code never matches; the first match
        // wins.
        if (m_codes.at(index).contains(NameValueSeparator) && AnsiCompareText(CodeName(index), feeId) == 0)
            return index;
    }
    return -1;
}

QString TFilterInfo::CodeName(int index) const
{
    return m_codes.at(index).section(NameValueSeparator, 0, 0);
}

QString TFilterInfo::CodeValue(int index) const
{
    const QString &entry = m_codes.at(index);
    const qsizetype separator = entry.indexOf(NameValueSeparator);
    return separator < 0 ? QString() : entry.mid(separator + 1);
}

int TFilterInfo::CodeMark(int index) const
{
    // A missing value, or one that is not a strict integer, counts as mark 0.
    return ParseStrictInteger(CodeValue(index)).value_or(0);
}

TFilterInfoList &FilterList()
{
    // Asserts in debug builds that CreateFilterList has run; HasFilterList lets callers check this
    // first.
    Q_ASSERT(filterListSlot());
    return *filterListSlot();
}

bool HasFilterList()
{
    return filterListSlot() != nullptr;
}

void CreateFilterList()
{
    // Replaces any list already present, and the filters of the old list are freed with it.
    filterListSlot() = std::make_unique<TFilterInfoList>();
}

void FreeFilterList()
{
    filterListSlot().reset();
}

int FilterIndexById(int id)
{
    if (!HasFilterList())
        return -1;
    const TFilterInfoList &list = FilterList();
    const auto found = std::find_if(list.cbegin(), list.cend(), [id](const auto &filter) { return filter->Id == id; });
    return found == list.cend() ? -1 : int(found - list.cbegin());
}

namespace {

const QString AdminFiltersFile = QStringLiteral("admin-filters.xml");
const QString UserFiltersFile = QStringLiteral("user-filters.xml");
const QString FiltersDtdFile = QStringLiteral("filters.dtd");
const QString FiltersElement = QStringLiteral("filters");
const QString FilterElement = QStringLiteral("filter");
const QString CodeElement = QStringLiteral("code");
const QString NameAttribute = QStringLiteral("name");
const QString AlwaysSelectedAttribute = QStringLiteral("always_selected");

// A stored name, or its translation when the dictionary has one for it as a
// program text. A name it lacks stays as it is: marking it untranslated
// would change it with every save.
QString ShownFilterName(const QString &name)
{
    TStatusTranslate state = stNo;
    // The lookup key is the name prefixed with "SRC.", translated from the main language to the
    // current one.
    const QString translated = MLTranslateByName(QStringLiteral("SRC.") + name, name, state,
                                                 MLLanguageName(MLMainLanguage), MLLanguageName(MLCurrentLanguage));
    // Both stOk and stOther accept the translation; any other state keeps the stored name.
    return state == stOk || state == stOther ? translated : name;
}

QStringList ReadCodes(xmlNodePtr filter)
{
    QStringList codes;
    for (xmlNodePtr code = XmlNodes::FirstChildElement(filter, CodeElement); code;
         code = XmlNodes::NextSiblingElement(code, CodeElement)) {
        // A code without the attribute gets mark "0", so every entry read holds a separator.
        const QString mark = XmlNodes::HasAttribute(code, AlwaysSelectedAttribute)
                                 ? XmlNodes::Attribute(code, AlwaysSelectedAttribute)
                                 : QStringLiteral("0");
        codes.append(XmlNodes::TextContent(code) + NameValueSeparator + mark);
    }
    return codes;
}

void AppendFilter(xmlNodePtr root, const TFilterInfo &filter)
{
    xmlNodePtr element = XmlNodes::AppendElement(root, FilterElement);
    XmlNodes::SetAttribute(element, NameAttribute, filter.Name);
    for (int index = 0; index < filter.Codes().size(); ++index) {
        xmlNodePtr code = XmlNodes::AppendTextElement(element, CodeElement, filter.CodeName(index));
        // The mark as reading understood it ("01", " 1", the first of two
        // entries), so that the file reads back the same.
        XmlNodes::SetAttribute(code, AlwaysSelectedAttribute,
                               filter.IsAlwaysSelected(filter.CodeName(index)) ? QStringLiteral("1")
                                                                               : QStringLiteral("0"));
    }
}

int CompareFilterNames(const TFilterInfo &a, const TFilterInfo &b)
{
    return AnsiCompareText(a.Name, b.Name);
}

// The mode's file of an empty list is deleted; one that stays would bring
// the deleted filters back at the next start. A file the user keeps
// elsewhere through a symbolic link is the link's target: the target goes
// and the link stays, so that the next save writes through it again.
void DeleteFiltersFile(const QString &fileName)
{
    const QString target = TFileReplacement::WriteTarget(fileName);
    // A file already missing counts as deleted; only a failed removal raises.
    if (!QFileInfo::exists(target) || QFile::remove(target))
        return;
    throw Exception(MessageTextWith(QStringLiteral("The filters file %s cannot be deleted."),
                                    QDir::toNativeSeparators(fileName)));
}

} // namespace

QString TFilter::FileName(bool admin)
{
    // Both files sit in the configured filters folder, and the mode picks which one.
    return Paths::join(MainIniStorage().FiltersDir, admin ? AdminFiltersFile : UserFiltersFile);
}

QString TFilter::DtdFileName()
{
    return Paths::join(MainIniStorage().DTDDir, FiltersDtdFile);
}

void TFilter::LoadFilters(TFilterInfoList *list, bool admin)
{
    if (!list)
        return;
    const QString fileName = FileName(admin);
    const QString dtdFileName = DtdFileName();
    // A missing filters file or DTD is not an error: the list is left as it was.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || dtdFileName.isEmpty()
        || !QFileInfo(dtdFileName).isFile())
        return;
    try {
        TXMLManager xml;
        // A file that breaks the DTD is read as far as its elements match.
        xml.ParseXmlFile(fileName, dtdFileName);
        xmlNodePtr root = XmlNodes::RootElement(xml.Document());
        // A document whose root is not "filters" adds nothing.
        if (!root || XmlNodes::Name(root) != FiltersElement)
            return;
        for (xmlNodePtr filter = XmlNodes::FirstChildElement(root, FilterElement); filter;
             filter = XmlNodes::NextSiblingElement(filter, FilterElement)) {
            // Filters are appended after any already in `list`, in file order.
            list->push_back(std::make_unique<TFilterInfo>(
                ShownFilterName(XmlNodes::Attribute(filter, NameAttribute)), ReadCodes(filter)));
        }
    } catch (const Exception &error) {
        // A read error shows its message; filters appended before it stay in the list.
        ShowPlainMessage(error.Message());
    }
}

bool TFilter::SaveFilters(TFilterInfoList *list)
{
    const QString folder = MainIniStorage().FiltersDir;
    // A blank folder setting is refused before anything touches the disk.
    if (folder.trimmed().isEmpty()) {
        ShowPlainMessage(MessageText(QStringLiteral("The filters cannot be saved: the filters folder is not set.")));
        return false;
    }
    try {
        // A missing folder is created together with its parents.
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
        // The file of the current mode is the one written: the admin file in admin mode, else the
        // user file.
        const QString fileName = FileName(MainIniStorage().AdminMode);
        if (!list || list->empty()) {
            DeleteFiltersFile(fileName);
            return true;
        }
        // The caller's list is sorted by name in place, so the caller sees the new order too.
        SortObjectList(*list, 0, int(list->size()) - 1, CompareFilterNames, u'A');
        const QString dtdFileName = DtdFileName();
        TXMLManager xml;
        // The DTD path is passed only when that file exists, else an empty one is passed.
        xml.SetDocument(xml.NewDocument(FiltersElement, QFileInfo(dtdFileName).isFile() ? dtdFileName : QString()));
        xmlNodePtr root = XmlNodes::RootElement(xml.Document());
        for (const auto &filter : *list)
            AppendFilter(root, *filter);
        // The write starts only once the whole document is built, so an error while building
        // leaves the old file untouched.
        WriteUserFile(fileName, xml.XmlText());
        return true;
    } catch (const std::exception &error) {
        // Our own errors give their message; a lack of memory (the old file
        // is then whole) says so.
        ShowPlainMessage(ExceptionText(error));
        return false;
    }
}
