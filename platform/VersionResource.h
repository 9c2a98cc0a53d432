#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The version resource of a program file, as Windows keeps it: a fixed part
// with the numeric versions and flags, and a string table under one
// translation (language and code page). Our programs carry theirs compiled in;
// every other file has none.
class TVersionResource
{
public:
    struct TFixedInfo {
        quint32 FileVersionMS = 0;
        quint32 FileVersionLS = 0;
        quint32 ProductVersionMS = 0;
        quint32 ProductVersionLS = 0;
        quint32 FileFlags = 0;
    };

    static constexpr quint32 DebugFlag = 0x1;
    static constexpr quint32 PrivateBuildFlag = 0x8;
    static constexpr quint32 SpecialBuildFlag = 0x20;

    // The resource of `fileName`: the compiled-in one for the running program's
    // own file, none for any other file.
    static std::optional<TVersionResource> Of(const QString &fileName);

    // The resource compiled into this program.
    static TVersionResource Compiled();
    // The maker, who holds the copyright its "LegalCopyright" names.
    static QString CopyrightHolder();

    quint16 Language = 0;
    quint16 CodePage = 0;
    TFixedInfo Fixed;
    // "ProductVersion", "LegalCopyright", "PrivateBuild", "SpecialBuild", ...
    QHash<QString, QString> Strings;
};
