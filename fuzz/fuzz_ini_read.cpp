// Reads the input as a settings file; every value it reads that a settings
// file may hold is written to a second file and must read back the same.
#include "FuzzSupport.h"

#include "EIniFileError.h"
#include "IniChanges.h"
#include "IniFile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::InputFile(QStringLiteral("input.ini"), data, size);
    const TIniFile read(input);
    QStringList sections;
    // The section headers as the file has them: "[" name "]".
    for (const QString &line : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            sections.append(trimmed.mid(1, trimmed.indexOf(u']') < 0 ? -1 : trimmed.indexOf(u']') - 1).trimmed());
    }
    const QString copy = FuzzSupport::Folder() + QStringLiteral("/copy.ini");
    QFile::remove(copy);
    TIniFile written(copy);
    QList<std::tuple<QString, QString, QString>> kept;
    for (const QString &section : sections) {
        for (const QString &key : read.ReadSection(section)) {
            const QString value = read.ReadString(section, key, QString());
            try {
                written.WriteString(section, key, value);
                kept.append({section, key, value});
            } catch (const EIniFileError &) {
                // A name or value that no settings file can hold.
            }
        }
    }
    for (const auto &[section, key, value] : kept) {
        const QString back = written.ReadString(section, key, QStringLiteral("\x01missing"));
        if (back != read.ReadString(section, key, QString()))
            FuzzSupport::Fail(QStringLiteral("[%1] %2 was written as \"%3\" and read back as \"%4\"")
                                  .arg(section, key, value, back));
    }
    return 0;
}
