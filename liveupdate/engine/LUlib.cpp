/*
 * Reads offered updates out of an update-definition XML tree into a list of typed items, and
 * writes items back into such a tree. The root holds three sections by position: installations,
 * patches, maintenance data updates. SectionIndex, Section and CreateUpdateDefinition all keep
 * that order. Integer attributes are converted strictly and throw when missing or malformed.
 * Writing builds each element loose and hands it to the tree only when it is complete.
 */
#include "LUlib.h"

#include "ClientGlobals.h"

#include "DayNumber.h"
#include "StrictInteger.h"

#include <QUrl>

#include <algorithm>
#include <memory>
#include <new>

namespace {

// A decimal integer in 32-bit range; a missing attribute converts as empty
// text and fails.
int StrToInt(const QString &text)
{
    const std::optional<qint32> value = ParseStrictInteger(text);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return *value;
}

// Each integer attribute read through here is required: an absent one ends the whole read with
// EConvertError.
int IntAttribute(xmlNodePtr element, const char *name)
{
    return StrToInt(XmlNode::AttributeText(element, name));
}

xmlNodePtr Section(xmlNodePtr root, int index)
{
    // Sections are taken by position among the root's child elements, and their names are not
    // checked; a root with fewer than index + 1 children throws.
    const QList<xmlNodePtr> sections = XmlNode::ChildElements(root);
    if (!root || index >= sections.size())
        throw EUpdateDefinitionError("The update definition lacks a section");
    return sections.at(index);
}

int SectionIndex(TUpdateKind kind)
{
    // Positions 0, 1 and 2 match the order in which CreateUpdateDefinition writes the sections; a
    // value outside the enum falls through to 2.
    switch (kind) {
    case TUpdateKind::Installation:
        return 0;
    case TUpdateKind::Patch:
        return 1;
    case TUpdateKind::Maintenance:
        break;
    }
    return 2;
}

const char *ElementName(TUpdateKind kind)
{
    switch (kind) {
    case TUpdateKind::Installation:
        return "installation";
    case TUpdateKind::Patch:
        return "patch";
    case TUpdateKind::Maintenance:
        break;
    }
    return "maintenance-data-update";
}

TUpdateObject *FindById(const TUpdateItemList &list, const QString &id)
{
    for (const auto &item : list) {
        if (item->Id == id)
            return item.get();
    }
    return nullptr;
}

void ReadSection(TUpdateItemList &list, xmlNodePtr root, TUpdateKind kind)
{
    for (xmlNodePtr element : XmlNode::ChildElements(Section(root, SectionIndex(kind))))
        ReadUpdateItem(list, element, kind);
}

// An element not yet in its document, freed unless it gets there: a write
// that fails half-way leaves no half-written element behind.
using TLooseElement = std::unique_ptr<xmlNode, void (*)(xmlNodePtr)>;

TLooseElement looseElement(const TUpdateXmlDocument &document, const QString &name)
{
    // If an exception leaves before release(), xmlFreeNode frees the element together with the
    // children and attributes already attached to it.
    return TLooseElement(document.CreateElement(name), xmlFreeNode);
}

xmlNodePtr AddChild(xmlNodePtr parent, const char *name)
{
    // A null result is treated as out of memory and thrown, which lets an enclosing TLooseElement
    // free the partial element.
    xmlNodePtr child = xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar *>(name), nullptr);
    if (!child)
        throw std::bad_alloc();
    return child;
}

} // namespace

void TMappingItems::Clear()
{
    m_names.clear();
    m_computed = m_hasCountry = m_hasForm = m_hasBuild = false;
}

void TMappingItems::ComputeLengths()
{
    // The scan runs once and its result is cached; a name of length 2, 6 or 10 sets the country,
    // form or build flag, and other lengths set none.
    if (m_computed)
        return;
    for (const QString &name : m_names) {
        m_hasCountry = m_hasCountry || name.size() == 2;
        m_hasForm = m_hasForm || name.size() == 6;
        m_hasBuild = m_hasBuild || name.size() == 10;
    }
    m_computed = true;
}

void TUpdateObject::Clear()
{
    MappingNames.Clear();
    Files.clear();
    Id.clear();
    Url.clear();
    Path.clear();
    UrlList.clear();
    DescEn.clear();
    DescFr.clear();
    DescDe.clear();
    Critical = false;
    FileSize = 0;
    FileDate = 0;
    Status.clear();
}

void TUpdateObject::ReadMapItems(xmlNodePtr element)
{
    MappingNames.Clear();
    for (xmlNodePtr child : XmlNode::ChildElements(element)) {
        if (XmlNode::Name(child) == QLatin1String("mapitem"))
            MappingNames.Add(XmlNode::AttributeText(child, "name"));
    }
}

void TUpdateObject::AddUrl(const QString &url)
{
    // UrlList stays sorted and free of duplicates. With {"a","c"}, adding "b" inserts at 1, and
    // adding "c" again changes nothing.
    const auto position = std::lower_bound(UrlList.begin(), UrlList.end(), url);
    if (position == UrlList.end() || *position != url)
        UrlList.insert(position, url);
}

void TSoftware::ReadFiles(xmlNodePtr element)
{
    // Files are appended, not replaced, and only "file" children count.
    for (xmlNodePtr child : XmlNode::ChildElements(element)) {
        if (XmlNode::Name(child) == QLatin1String("file"))
            Files.push_back(std::make_unique<TFile>(XmlNode::AttributeText(child, "name"),
                                                    XmlNode::AttributeText(child, "version")));
    }
}

void TMaint::Clear()
{
    TUpdateObject::Clear();
    CreationDate = CollectionDate = EffectiveDate = QDate();
}

void TMaint::ReadFiles(xmlNodePtr)
{
    // The element is not read: the single file's version is the item's Id, so Id must be set
    // before this call, as ReadUpdateItem does.
    Files.clear();
    Files.push_back(std::make_unique<TFile>(QString(), Id));
}

std::unique_ptr<TUpdateObject> CreateUpdateObject(TUpdateKind kind)
{
    switch (kind) {
    case TUpdateKind::Installation:
        return std::make_unique<TInstall>();
    case TUpdateKind::Patch:
        return std::make_unique<TPatch>();
    case TUpdateKind::Maintenance:
        break;
    }
    return std::make_unique<TMaint>();
}

bool HasMappingKind(TUpdateObject &item, int kind)
{
    TMappingItems &names = item.MappingNames;
    names.ComputeLengths();
    // Kind 0 asks for any of the three flags, 1 to 3 for one each, and any other kind is false;
    // ComputeLengths may fill the cache, so the item is not const.
    switch (kind) {
    case 0:
        return names.HasCountry() || names.HasForm() || names.HasBuild();
    case 1:
        return names.HasCountry();
    case 2:
        return names.HasForm();
    case 3:
        return names.HasBuild();
    default:
        return false;
    }
}

void ReadUpdateItem(TUpdateItemList &list, xmlNodePtr element, TUpdateKind kind)
{
    const QString id = XmlNode::AttributeText(element, "id");
    const QString url = XmlNode::AttributeText(element, "url");
    // Unless CheckMode is set, an element whose id is already in the list only adds its url to
    // that item, and its other attributes are ignored. Patches are read into the same list after
    // installations, so a patch with an installation's id merges into that installation.
    if (!CheckMode) {
        if (TUpdateObject *known = FindById(list, id)) {
            known->AddUrl(url);
            return;
        }
    }
    std::unique_ptr<TUpdateObject> item = CreateUpdateObject(kind);
    item->Id = id;
    item->Url = url;
    item->DescEn = XmlNode::AttributeText(element, "descEn");
    item->DescFr = XmlNode::AttributeText(element, "descFr");
    item->DescDe = XmlNode::AttributeText(element, "descDe");
    item->ReadMapItems(element);
    item->ReadFiles(element);
    // A required attribute missing here or below throws before push_back, so this item is freed
    // and the list keeps only earlier elements.
    if (auto *maint = dynamic_cast<TMaint *>(item.get())) {
        maint->CreationDate = DayNumber::toDate(IntAttribute(element, "crDate"));
        maint->CollectionDate = DayNumber::toDate(IntAttribute(element, "colDate"));
        maint->EffectiveDate = DayNumber::toDate(IntAttribute(element, "effDate"));
    }
    // Only the attribute's presence counts, which matches the empty value WriteUpdateItem writes.
    item->Critical = XmlNode::Attribute(element, "critical").has_value();
    item->FileSize = IntAttribute(element, "fileSize");
    item->FileDate = IntAttribute(element, "fileDate");
    item->AddUrl(url);
    list.push_back(std::move(item));
}

void ReadSoftwareItems(TUpdateItemList &list, xmlNodePtr root)
{
    ReadSection(list, root, TUpdateKind::Installation);
    ReadSection(list, root, TUpdateKind::Patch);
}

void ReadMaintenanceItems(TUpdateItemList &list, xmlNodePtr root)
{
    ReadSection(list, root, TUpdateKind::Maintenance);
}

void CreateUpdateDefinition(TUpdateXmlDocument &document, int version)
{
    TLooseElement root = looseElement(document, QStringLiteral("software-update-item"));
    XmlNode::SetAttribute(root.get(), "version", QString::number(version));
    for (const char *section : {"installations", "patches", "maintenance-data-updates"})
        AddChild(root.get(), section);
    document.SetDocumentElement(root.release());
}

bool WriteUpdateItem(const TUpdateObject &item, TUpdateXmlDocument &document, bool onlyNew, const QString &path)
{
    xmlNodePtr section = Section(document.DocumentElement(), SectionIndex(item.Kind()));
    // onlyNew compares ids within the item's own section only; on a match it returns false and
    // leaves the document unchanged.
    if (onlyNew) {
        for (xmlNodePtr existing : XmlNode::ChildElements(section)) {
            if (XmlNode::AttributeText(existing, "id") == item.Id)
                return false;
        }
    }
    TLooseElement element = looseElement(document, QString::fromLatin1(ElementName(item.Kind())));
    XmlNode::SetAttribute(element.get(), "id", item.Id);
    XmlNode::SetAttribute(element.get(), "url", item.Url);
    XmlNode::SetAttribute(element.get(), "descEn", item.DescEn);
    XmlNode::SetAttribute(element.get(), "descFr", item.DescFr);
    XmlNode::SetAttribute(element.get(), "descDe", item.DescDe);
    XmlNode::SetAttribute(element.get(), "path", path);
    if (item.Critical)
        XmlNode::SetAttribute(element.get(), "critical", QString());
    XmlNode::SetAttribute(element.get(), "fileSize", QString::number(item.FileSize));
    XmlNode::SetAttribute(element.get(), "fileDate", QString::number(item.FileDate));
    // A maintenance item writes its dates as day numbers and no file children.
    if (const auto *maint = dynamic_cast<const TMaint *>(&item)) {
        XmlNode::SetAttribute(element.get(), "crDate", QString::number(DayNumber::fromDate(maint->CreationDate)));
        XmlNode::SetAttribute(element.get(), "colDate", QString::number(DayNumber::fromDate(maint->CollectionDate)));
        XmlNode::SetAttribute(element.get(), "effDate", QString::number(DayNumber::fromDate(maint->EffectiveDate)));
    } else {
        for (const auto &file : item.Files) {
            xmlNodePtr child = AddChild(element.get(), "file");
            XmlNode::SetAttribute(child, "name", file->Name);
            XmlNode::SetAttribute(child, "version", file->Version);
        }
    }
    for (const QString &name : item.MappingNames.Names())
        XmlNode::SetAttribute(AddChild(element.get(), "mapitem"), "name", name);
    xmlAddChild(section, element.release());
    return true;
}

QString UrlFileName(const QString &url)
{
    // The path alone: a query or a fragment names no file. The last segment
    // is decoded only once it is cut out, so that an encoded "/" stays in the
    // name, where the plain-name check refuses it.
    const QString path = QUrl(url, QUrl::TolerantMode).path(QUrl::FullyEncoded);
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : QUrl::fromPercentEncoding(path.mid(slash + 1).toUtf8());
}

QString EncodeSpaces(const QString &text)
{
    QString encoded = text;
    return encoded.replace(u' ', QStringLiteral("%20"));
}


QString DisplayUrl(const QString &url)
{
    const QUrl parsed(url);
    // A URL without user info comes back exactly as given; one with user info loses it and has its
    // spaces encoded.
    return parsed.userInfo().isEmpty() ? url : parsed.toDisplayString(QUrl::RemoveUserInfo | QUrl::EncodeSpaces);
}
