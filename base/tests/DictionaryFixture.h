#pragma once

#include "DictionaryBuilder.h"
#include "DictionaryFile.h"
#include "ItemSession.h"
#include "MLStreamWriter.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

// The texts the translation tests look up, as the readable list the
// dictionary builder takes (key, English, German, French).
inline QString fixtureList()
{
    return QStringLiteral(
        "# key\tEnglish\tGerman\tFrench\n"
        "SRC.Read only\tRead only\tSchreibgesch\u00fctzt\tLecture seule\n"
        "SRC.Quantity\tQuantity\tMenge\tQuantit\u00e9\n"
        "SRC.Only English\tOnly English\n"
        "SRC.Only German\t\tNur Deutsch\n"
        "SRC.Total \u20ac\tTotal \u20ac\tSumme \u20ac\tTotal \u20ac\n"
        "SRC.Gr\u00f6\u00dfe\tSize\tGr\u00f6\u00dfe\tTaille\n"
        "SRC.\u00c4nderung\tChange\t\u00c4nderung\tModification\n"
        "SRC.Z last\tLast\tLetzte\tDernier\n"
        "\\Common.Quantity\\\tQuantity\tAnzahl\tNombre\n"
        "SRC.Ref\tRef\t\\Common.Quantity\\\t\\Common.Quantity\\\n"
        "\\Loop A\\\tA\t\\Loop B\\\t\\Loop B\\\n"
        "\\Loop B\\\tB\t\\Loop A\\\t\\Loop A\\\n"
        "SRC.Cycle\tCycle\t\\Loop A\\\t\\Loop A\\\n"
        "SRC.read only\tread-only (small)\tnur lesen (klein)\tlecture (petit)\n"
        "SRC.MSG.Title.Confirm\tConfirm\tBest\u00e4tigen\tConfirmer\n"
        "SRC.MSG.FrmMain.csDELETE_CONFIRM_MESSAGE\tDelete?\tL\u00f6schen?\tSupprimer ?\n"
        "SRC.MSG.Button.&Yes\t&Yes\t&Ja\t&Oui\n"
        "SRC.MSG.Button.&No\t&No\t&Nein\t&Non\n");
}

// Writes the fixture dictionary (normal or wide strings) into a fresh folder.
inline QString writeFixture(const QString &folderName, bool wide = false)
{
    const QString path = TestEnvironment::freshDir(folderName) + QStringLiteral("/Brenviktool.lgf");
    QString error;
    const auto session = TDictionaryBuilder::FromText(fixtureList());
    EXPECT_TRUE(TDictionaryFile::Write(*session, path, wide, error)) << error.toStdString();
    return path;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One language record as the dictionary file holds it: its name, caption,
// short name and index, then the flags and code page every file carries.
inline void writeLanguageRecord(TMLStreamWriter &w, const QString &name, const QString &caption,
                                const QString &shortName, int index)
{
    w.WriteString(name);
    w.WriteString(caption);
    w.WriteString(shortName);
    w.WriteInteger(index);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteInteger(140);
    w.WriteBoolean(false);
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The message of the exception `action` raises; empty when none.
inline QString raisedText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
