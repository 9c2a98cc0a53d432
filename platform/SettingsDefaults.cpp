#include "SettingsDefaults.h"

#include "IniChanges.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

using TBase = SettingsDefaults::TRelativeSetting::TBase;

QString absoluteBelow(const QString &base, const QString &value)
{
    if (value.trimmed().isEmpty() || !Paths::isRelative(value))
        return value;
    return QDir::cleanPath(Paths::join(base, value));
}

} // namespace

namespace SettingsDefaults {

QList<TRelativeSetting> PaymentToolSettings()
{
    return {
        {QStringLiteral("Main"), QStringLiteral("DTDDir"), TBase::ProgramFolder},
        {QStringLiteral("Main"), QStringLiteral("PrintXSLT"), TBase::ProgramFolder},
        {QStringLiteral("Main"), QStringLiteral("PrintImage"), TBase::ProgramFolder},
        {QStringLiteral("Live Update"), QStringLiteral("MainDir"), TBase::ProgramFolder},
        {QStringLiteral("Help"), QString(), TBase::ProgramFolder},
        {QStringLiteral("Main"), QStringLiteral("TemplateDir"), TBase::UserFolder},
        {QStringLiteral("Main"), QStringLiteral("FiltersDir"), TBase::UserFolder},
        {QStringLiteral("Live Update"), QStringLiteral("SendDir"), TBase::UserFolder},
    };
}

QList<TRelativeSetting> UpdateClientSettings()
{
    return {
        {QStringLiteral("Live Update"), QStringLiteral("PKCSTrustStore"), TBase::ProgramFolder},
        {QStringLiteral("Live Update"), QStringLiteral("InstalledIniName"), TBase::UserFolder},
        {QStringLiteral("Live Update"), QStringLiteral("PKCSDir"), TBase::UserFolder},
        {QStringLiteral("Live Update"), QStringLiteral("InstDir"), TBase::UserFolder},
        {QStringLiteral("Live Update"), QStringLiteral("MaintDir"), TBase::UserFolder},
        {QStringLiteral("Live Update"), QStringLiteral("UpdateDir"), TBase::UserFolder},
    };
}

bool CreateFromDefault(const QString &iniFileName, const QString &defaultFile,
                       const QString &programFolder, const QString &userFolder,
                       const QList<TRelativeSetting> &settings)
{
    if (QFileInfo::exists(iniFileName) || !QFileInfo(defaultFile).isFile())
        return false;
    const TIniFile defaults(defaultFile);
    TIniChanges changes;
    for (const TRelativeSetting &setting : settings) {
        const QString &base = setting.base == TBase::ProgramFolder ? programFolder : userFolder;
        const QStringList keys = setting.key.isEmpty() ? defaults.ReadSection(setting.section)
                                                       : QStringList{setting.key};
        for (const QString &key : keys) {
            if (defaults.ValueExists(setting.section, key))
                changes.WriteString(setting.section, key,
                                    absoluteBelow(base, defaults.ReadString(setting.section, key, {})));
        }
    }
    TIniDocument document = TIniDocument::Load(defaultFile);
    changes.ApplyTo(document);
    document.Save(iniFileName);
    return true;
}

} // namespace SettingsDefaults
