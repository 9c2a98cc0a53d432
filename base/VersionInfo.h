#pragma once

#include "VersionResource.h"

#include <QString>

#include <optional>

// The version resource of one program file, read once on construction.
// A file without one gives "" for every string and no fixed information.
class TVersionInfo
{
public:
    explicit TVersionInfo(const QString &fileName);

    const QString &FileName() const { return m_fileName; }
    bool IsValid() const { return m_resource.has_value(); }

    // The value of `key` in the string table of the first translation.
    QString GetStringValue(const QString &key) const;

    QString LegalText() const;
    // "ProductVersion", or when that is empty the fixed product version
    // written "major.minor.release.build".
    QString ProductVersion() const;
    QString SpecialBuild() const;
    QString PrivateBuild() const;

    // None when the file has no resource.
    const TVersionResource::TFixedInfo *FixedInfo() const;

private:
    QString m_fileName;
    std::optional<TVersionResource> m_resource;
};

// The three texts the About box shows, from the running program's own file.
// `buildInfo` changes only when the private build text is not blank: it then
// becomes that text, the debug suffix ("." and the whole least significant
// product-version word, debug builds only) and the special build text.
void GetAppVersionInfo(QString &productVersion, QString &buildInfo, QString &legalText);
