/*
 * Decides which update items apply to this installation by matching their mapping names against
 * listed countries and installed forms, and drops the rest. Also settles the definition's version
 * level, 1 or 2, from its version attribute or else from its items.
 */
#include "Applicability.h"

#include "StrictInteger.h"
#include "Versions.h"

bool IsCountry(const QStringList &countries, const QString &code)
{
    return countries.contains(code, Qt::CaseInsensitive);
}

bool IsItemApplicable(const QStringList &countries, const Te3FormList &forms, TUpdateObject &item)
{
    const QStringList &names = item.MappingNames.Names();
    if (names.isEmpty())
        return true;
    bool anyCountry = false, anyForm = false, anyBuild = false;
    bool country = false, form = false, build = false;
    for (const QString &name : names) {
        // The name length picks the kind. Other lengths are ignored, so an item with only such
        // names applies.
        switch (name.size()) {
        case 2:
            anyCountry = true;
            country = country || IsCountry(countries, name);
            break;
        case 6:
            anyForm = true;
            form = form || forms.HasForm(name);
            break;
        case 10:
            anyBuild = true;
            build = build || forms.HasVersion(name);
            break;
        default:
            break;
        }
    }
    // Each kind that occurs needs one match. For example, names "DE" and "AB1234" apply only when
    // DE is listed and form AB1234 is installed.
    return (country || !anyCountry) && (form || !anyForm) && (build || !anyBuild);
}

void RemoveNotApplicable(TUpdateItemList &items, const QStringList &countries, const Te3FormList &forms)
{
    std::erase_if(items, [&](const std::unique_ptr<TUpdateObject> &item) {
        return !IsItemApplicable(countries, forms, *item);
    });
}

int DeriveVersionLevel(TUpdateItemList &items)
{
    for (const auto &item : items) {
        if (item->Kind() == TUpdateKind::Maintenance) {
            if (HasMappingKind(*item, 0) || IsFormVersionText(item->Id))
                return 2;
            continue;
        }
        for (const auto &file : item->Files) {
            if (file->Version.contains(u'.') && !file->Name.isEmpty())
                return 1;
            if (IsFormVersionText(file->Version))
                return 2;
        }
    }
    // With no items, or no item that decides, the level is 2.
    return 2;
}

int GetVersionLevel(xmlNodePtr root, TUpdateItemList &items)
{
    const std::optional<QString> attribute = root ? XmlNode::Attribute(root, "version") : std::nullopt;
    const std::optional<qint32> version = attribute ? ParseStrictInteger(*attribute) : std::nullopt;
    if (!version)
        return DeriveVersionLevel(items);
    // Any number from 2 up gives 2; anything lower, 0 and negatives included, gives 1.
    return *version >= 2 ? 2 : 1;
}
