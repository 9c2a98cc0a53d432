/*
 * Reads one program file's version resource at construction and answers its strings and fixed
 * version words. Every string getter goes through GetStringValue, which gives an empty string when
 * the resource or the key is missing. GetAppVersionInfo builds the About box texts from the
 * running program's own file.
 */
#include "VersionInfo.h"

#include "FileUtils.h"

TVersionInfo::TVersionInfo(const QString &fileName)
    : m_fileName(fileName), m_resource(TVersionResource::Of(fileName))
{
}

QString TVersionInfo::GetStringValue(const QString &key) const
{
    return m_resource ? m_resource->Strings.value(key) : QString();
}

QString TVersionInfo::LegalText() const
{
    return GetStringValue(QStringLiteral("LegalCopyright"));
}

QString TVersionInfo::ProductVersion() const
{
    const QString text = GetStringValue(QStringLiteral("ProductVersion"));
    if (!text.isEmpty() || !m_resource)
        return text;
    const TVersionResource::TFixedInfo &fixed = m_resource->Fixed;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(fixed.ProductVersionMS >> 16)
        .arg(fixed.ProductVersionMS & 0xFFFF)
        .arg(fixed.ProductVersionLS >> 16)
        .arg(fixed.ProductVersionLS & 0xFFFF);
}

QString TVersionInfo::SpecialBuild() const
{
    return GetStringValue(QStringLiteral("SpecialBuild"));
}

QString TVersionInfo::PrivateBuild() const
{
    return GetStringValue(QStringLiteral("PrivateBuild"));
}

const TVersionResource::TFixedInfo *TVersionInfo::FixedInfo() const
{
    return m_resource ? &m_resource->Fixed : nullptr;
}

void GetAppVersionInfo(QString &productVersion, QString &buildInfo, QString &legalText)
{
    const TVersionInfo info(GetExeName());
    const TVersionResource::TFixedInfo *fixed = info.FixedInfo();
    QString debugSuffix;
    // The suffix is the whole least significant word as one number, not its low half:
    // ProductVersionLS 0x00010007 gives ".65543".
    if (fixed && (fixed->FileFlags & TVersionResource::DebugFlag))
        debugSuffix = u'.' + QString::number(fixed->ProductVersionLS);
    productVersion = info.ProductVersion();
    const QString privateBuild = info.PrivateBuild();
    // With a blank private build text, buildInfo keeps whatever the caller passed in.
    if (!privateBuild.trimmed().isEmpty())
        buildInfo = privateBuild + debugSuffix + info.SpecialBuild();
    legalText = info.LegalText();
}
