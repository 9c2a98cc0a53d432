/*
 * Builds this program's version resource from build-time macros and gives it only for the running
 * program's own file. Compiled packs the four version numbers into the two 32-bit fixed words,
 * sets flags from the debug, private and special build settings, and fills the string table. Of
 * compares canonical paths and gives nothing for any other file.
 */
#include "VersionResource.h"

#include "BuildVersion.h"
#include "KnownFolders.h"

#include <QFileInfo>

namespace {

quint32 words(quint32 high, quint32 low)
{
    // Packs two numbers into one word with the high one in the upper 16 bits: words(2, 5) is
    // 0x00020005; bits of low above the lowest 16 are dropped.
    return (high << 16) | (low & 0xFFFF);
}

} // namespace

TVersionResource TVersionResource::Compiled()
{
    TVersionResource resource;
    resource.Language = 0x0409;
    resource.CodePage = 0x04B0;
    resource.Fixed.ProductVersionMS = words(BRENVIK_VERSION_MAJOR, BRENVIK_VERSION_MINOR);
    resource.Fixed.ProductVersionLS = words(BRENVIK_VERSION_PATCH, BRENVIK_VERSION_BUILD);
    resource.Fixed.FileVersionMS = resource.Fixed.ProductVersionMS;
    resource.Fixed.FileVersionLS = resource.Fixed.ProductVersionLS;
    const QString privateBuild = QStringLiteral(BRENVIK_PRIVATE_BUILD);
    const QString specialBuild = QStringLiteral(BRENVIK_SPECIAL_BUILD);
    if (BRENVIK_DEBUG_BUILD)
        resource.Fixed.FileFlags |= DebugFlag;
    // A name of only spaces sets no flag here, yet the untrimmed tests below still store it as a
    // string.
    if (!privateBuild.trimmed().isEmpty())
        resource.Fixed.FileFlags |= PrivateBuildFlag;
    if (!specialBuild.trimmed().isEmpty())
        resource.Fixed.FileFlags |= SpecialBuildFlag;
    resource.Strings.insert(QStringLiteral("ProductVersion"), QStringLiteral(BRENVIK_PRODUCT_VERSION));
    resource.Strings.insert(QStringLiteral("FileVersion"),
                            QStringLiteral("%1.%2.%3.%4")
                                .arg(BRENVIK_VERSION_MAJOR)
                                .arg(BRENVIK_VERSION_MINOR)
                                .arg(BRENVIK_VERSION_PATCH)
                                .arg(BRENVIK_VERSION_BUILD));
    resource.Strings.insert(QStringLiteral("LegalCopyright"), QStringLiteral(BRENVIK_LEGAL_COPYRIGHT));
    if (!privateBuild.isEmpty())
        resource.Strings.insert(QStringLiteral("PrivateBuild"), privateBuild);
    if (!specialBuild.isEmpty())
        resource.Strings.insert(QStringLiteral("SpecialBuild"), specialBuild);
    return resource;
}

QString TVersionResource::CopyrightHolder()
{
    return QStringLiteral(BRENVIK_COPYRIGHT_HOLDER);
}

std::optional<TVersionResource> TVersionResource::Of(const QString &fileName)
{
    const QString own = QFileInfo(KnownFolders::programFilePath()).canonicalFilePath();
    const QString asked = QFileInfo(fileName).canonicalFilePath();
    // Canonical paths follow links and are empty for a missing file, so an own path that cannot be
    // resolved matches nothing.
    if (own.isEmpty() || asked != own)
        return std::nullopt;
    return Compiled();
}
