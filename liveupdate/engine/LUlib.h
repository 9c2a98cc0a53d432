#pragma once

#include "UpdateXmlDocument.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

// The items of an update definition: installations, patches and
// maintenance-data updates, with the package files and the mapping names
// that decide where an item applies.

// A number attribute that is missing or not a decimal integer.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A definition whose root lacks one of its three sections.
class EUpdateDefinitionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One file of a package's content, as the definition lists it.
class TFile
{
public:
    TFile(const QString &name, const QString &version) : Name(name), Version(version) {}

    QString Name;
    QString Version;
};

// The "mapitem" names of an item. A name of two characters is a country code,
// of six a form code, of ten a form code with its build; the marks tell which
// of these lengths occur and are computed once.
class TMappingItems
{
public:
    const QStringList &Names() const { return m_names; }
    void Add(const QString &name) { m_names.append(name); }
    qsizetype Count() const { return m_names.size(); }
    void Clear();

    // Sets the three length marks from the current names, unless already done.
    void ComputeLengths();

    bool Computed() const { return m_computed; }
    bool HasCountry() const { return m_hasCountry; }
    bool HasForm() const { return m_hasForm; }
    bool HasBuild() const { return m_hasBuild; }

private:
    QStringList m_names;
    bool m_computed = false;
    bool m_hasCountry = false;
    bool m_hasForm = false;
    bool m_hasBuild = false;
};

enum class TUpdateKind { Installation, Patch, Maintenance };

// One offered update: what it is, where its package is fetched, and every
// mirror URL offered for the same id.
class TUpdateObject
{
public:
    TUpdateObject() = default;
    explicit TUpdateObject(const QString &id) : Id(id) {}
    virtual ~TUpdateObject() = default;
    TUpdateObject(const TUpdateObject &) = delete;
    TUpdateObject &operator=(const TUpdateObject &) = delete;

    virtual TUpdateKind Kind() const = 0;
    // False for an installation, which brings a program rather than updating one.
    virtual bool IsUpdate() const { return true; }

    virtual void Clear();
    virtual void ReadFiles(xmlNodePtr element) = 0;
    // Replaces the mapping names by the "name" of each "mapitem" child.
    void ReadMapItems(xmlNodePtr element);
    // Adds `url` to the sorted mirror list unless it is there already.
    void AddUrl(const QString &url);

    TMappingItems MappingNames;
    std::vector<std::unique_ptr<TFile>> Files;
    QString Id;
    QString Url;       // the URL in use
    QString Path;      // the local package file, once known
    QStringList UrlList; // sorted, no duplicates
    QString DescEn;
    QString DescFr;
    QString DescDe;
    bool Critical = false;
    int FileSize = 0;
    int FileDate = 0;  // DOS date-time: date in the high 16 bits, time in the low 16
    QString Status;
};

// An installation or a patch: a package with a list of program files.
class TSoftware : public TUpdateObject
{
public:
    using TUpdateObject::TUpdateObject;
    TUpdateKind Kind() const override { return TUpdateKind::Installation; }
    // Appends one file entry per "file" child.
    void ReadFiles(xmlNodePtr element) override;
};

class TInstall final : public TSoftware
{
public:
    using TSoftware::TSoftware;
    TUpdateKind Kind() const override { return TUpdateKind::Installation; }
    bool IsUpdate() const override { return false; }
};

class TPatch final : public TSoftware
{
public:
    using TSoftware::TSoftware;
    TUpdateKind Kind() const override { return TUpdateKind::Patch; }
};

// A maintenance-data update, dated three ways.
class TMaint final : public TUpdateObject
{
public:
    using TUpdateObject::TUpdateObject;
    TUpdateKind Kind() const override { return TUpdateKind::Maintenance; }
    void Clear() override;
    // Reads no children: keeps one file entry with an empty name and the id as version.
    void ReadFiles(xmlNodePtr element) override;

    QDate CreationDate;
    QDate CollectionDate;
    QDate EffectiveDate;
};

// Owns its items; views over them hold plain pointers.
using TUpdateItemList = std::vector<std::unique_ptr<TUpdateObject>>;
using TUpdateItemView = QList<TUpdateObject *>;

std::unique_ptr<TUpdateObject> CreateUpdateObject(TUpdateKind kind);

// Kind 0: any of the three name lengths occurs; 1: a country code; 2: a form
// code; 3: a form code with build.
bool HasMappingKind(TUpdateObject &item, int kind);

// Reads one item element. Outside check mode an id already in `list` only
// gains the URL as a mirror. Raises EConvertError for a bad number.
void ReadUpdateItem(TUpdateItemList &list, xmlNodePtr element, TUpdateKind kind);
// Installations (first section), then patches (second), in document order.
void ReadSoftwareItems(TUpdateItemList &list, xmlNodePtr root);
// Maintenance-data updates (third section).
void ReadMaintenanceItems(TUpdateItemList &list, xmlNodePtr root);

// Makes the root "software-update-item" with its three empty sections.
void CreateUpdateDefinition(TUpdateXmlDocument &document, int version);
// Appends the item to its section; with `onlyNew`, false and nothing written
// when the section holds its id already.
bool WriteUpdateItem(const TUpdateObject &item, TUpdateXmlDocument &document, bool onlyNew, const QString &path);

// The last segment of a URL's path, without query or fragment and
// percent-decoded; empty when the path has no "/".
QString UrlFileName(const QString &url);
// Every blank replaced by "%20".
QString EncodeSpaces(const QString &text);
// The URL as texts show it: without its user name and password. A URL
// without user info stands as it is; comparisons use the full URL.
QString DisplayUrl(const QString &url);
