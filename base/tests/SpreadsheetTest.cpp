/*
 * Tests export and import of a dictionary as an .ods spreadsheet, with Python 3 reading and
 * writing the files independently of the program's own reader. Export is checked for the ODF
 * package layout, the styled header row and each cell's text and type, and the exported file must
 * import back to the same words. Import of a sheet written as spreadsheet programs write it is
 * checked for the question about keys already present, under each of the three answers. It is also
 * checked into an empty session and against a file that is no zip package.
 */
#include "DictionaryFixture.h"
#include "SessionChecks.h"

#include "DictionarySpreadsheet.h"
#include "RecordingNotifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Runs python3 from the path with the script given to -c and the arguments in sys.argv[1:], waits
// up to 60 seconds and returns standard output. A timeout or a non-zero exit fails the test, and
// the script's standard error is shown.
QByteArray runPython(const char *script, const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList {QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

// Reads an .ods with Python's zipfile and ElementTree: the package layout,
// the header style and every cell as text and value type.
const char *const kReadOds = R"PY(
import json, sys, zipfile, xml.etree.ElementTree as ET
T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
S = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'
z = zipfile.ZipFile(sys.argv[1])
first = z.infolist()[0]
root = ET.fromstring(z.read('content.xml'))
def text(p):
    out = p.text or ''
    for c in p:
        if c.tag == X + 's':
            out += ' ' * int(c.get(X + 'c', '1'))
        elif c.tag == X + 'tab':
            out += '\t'
        out += c.tail or ''
    return out
styles = {}
for st in root.iter(S + 'style'):
    tp = st.find(S + 'text-properties')
    if tp is not None:
        styles[st.get(S + 'name')] = {k.split('}')[1]: v for k, v in tp.attrib.items()}
rows = []
for row in root.iter(T + 'table-row'):
    cells = []
    for cell in row.findall(T + 'table-cell'):
        cells.append({'text': '\n'.join(text(p) for p in cell.findall(X + 'p')),
                      'type': cell.get(O + 'value-type', ''),
                      'style': styles.get(cell.get(T + 'style-name'), {})})
    rows.append(cells)
print(json.dumps({'first': first.filename, 'stored': first.compress_type == zipfile.ZIP_STORED,
                  'mimetype': z.read('mimetype').decode(), 'rows': rows,
                  'columns': len(list(root.iter(T + 'table-column')))}))
)PY";

// Writes a sheet as spreadsheet programs do: header rows, spans, counted
// blanks and empty cells and rows repeated about a million times.
const char *const kWriteOds = R"PY(
import sys, zipfile
content = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">
<office:body><office:spreadsheet><table:table table:name="Words">
<table:table-column table:number-columns-repeated="1024"/>
<table:table-header-rows><table:table-row>
 <table:table-cell office:value-type="string"><text:p>UniLang:</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="1"/>
 <table:table-cell office:value-type="string"><text:p>German:</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="16380"/>
</table:table-row></table:table-header-rows>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>SRC.Quantity</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>ignored</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>St<text:span>\u00fc</text:span>ck<text:s text:c="2"/>zahl</text:p></table:table-cell>
 <table:table-cell table:number-columns-repeated="1000000"/>
</table:table-row>
<table:table-row table:number-rows-repeated="1048000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
<table:table-row>
 <table:table-cell office:value-type="string"><text:p>SRC.New</text:p></table:table-cell>
 <table:table-cell/>
 <table:table-cell office:value-type="string"><text:p>Neu</text:p></table:table-cell>
</table:table-row>
<table:table-row table:number-rows-repeated="1000000"><table:table-cell table:number-columns-repeated="1024"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document-content>"""
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
    z.writestr('content.xml', content.encode('utf-8'), compress_type=zipfile.ZIP_DEFLATED)
)PY";

} // namespace

TEST(Spreadsheet, ExportReadsBackInPython)
{
    auto session = TDictionaryBuilder::FromText(fixtureList());
    // The added entry has a key with leading zeros, a word starting with '=', runs of blanks with
    // a tab, and an empty word. Each must come back as the same plain text.
    session->AddItem({QStringLiteral("SRC.0012"), QStringLiteral("0012"), QStringLiteral("=Total"),
                      QStringLiteral("  two  blanks\tand a tab"), QString()});
    const QString path = TestEnvironment::freshDir(QStringLiteral("ods")) + QStringLiteral("/all.ods");
    ASSERT_TRUE(session->Export(path, 2));

    const QJsonObject read = QJsonDocument::fromJson(runPython(kReadOds, {path})).object();
    // ODF requires the mimetype entry to come first and to be stored uncompressed, so that the
    // package can be identified from its first bytes.
    EXPECT_EQ(read[QStringLiteral("first")].toString(), QStringLiteral("mimetype"));
    EXPECT_TRUE(read[QStringLiteral("stored")].toBool());
    EXPECT_EQ(read[QStringLiteral("mimetype")].toString(),
              QStringLiteral("application/vnd.oasis.opendocument.spreadsheet"));
    EXPECT_EQ(read[QStringLiteral("columns")].toInt(), session->LanguageCount());
    const QJsonArray rows = read[QStringLiteral("rows")].toArray();
    // The sheet holds one header row of language names, then one row per entry.
    ASSERT_EQ(rows.size(), session->ItemCount() + 1);
    for (int c = 0; c < session->LanguageCount(); ++c) {
        const QJsonObject header = rows[0].toArray()[c].toObject();
        EXPECT_EQ(header[QStringLiteral("text")].toString(), session->GetLanguage(c).Name);
        const QJsonObject style = header[QStringLiteral("style")].toObject();
        EXPECT_EQ(style[QStringLiteral("font-weight")].toString(), QStringLiteral("bold"));
        EXPECT_EQ(style[QStringLiteral("font-style")].toString(), QStringLiteral("italic"));
        EXPECT_EQ(style[QStringLiteral("text-underline-style")].toString(), QStringLiteral("solid"));
        EXPECT_EQ(style[QStringLiteral("color")].toString(), QStringLiteral("#000080"));
    }
    for (int i = 0; i < session->ItemCount(); ++i) {
        const QJsonArray cells = rows[i + 1].toArray();
        for (int c = 0; c < session->LanguageCount(); ++c) {
            const QString word = session->ItemWord(*session->Item(i), c);
            const QJsonObject cell = cells[c].toObject();
            EXPECT_EQ(cell[QStringLiteral("text")].toString(), word);
            // An empty word must give a cell with no value type, and any other word a string cell,
            // so "0012" is never turned into a number.
            EXPECT_EQ(cell[QStringLiteral("type")].toString(), word.isEmpty() ? QString() : QStringLiteral("string"));
        }
    }

    TItemSession imported;
    // Reading back must give the same entries in the same order, in a session whose lists and
    // positions agree.
    ASSERT_TRUE(imported.Import(path, 3));
    ASSERT_EQ(imported.ItemCount(), session->ItemCount());
    for (int i = 0; i < session->ItemCount(); ++i)
        EXPECT_EQ(entryWords(imported, i), entryWords(*session, i));
    EXPECT_EQ(imported.GetLanguage(2).Prefix, QStringLiteral("-English::>"));
    expectConsistent(imported);
}

TEST(Spreadsheet, ImportAsksAboutKnownKeys)
{
    const QString sheet = TestEnvironment::freshDir(QStringLiteral("ods2")) + QStringLiteral("/s.ods");
    // The sheet has two named columns, "UniLang:" for keys and "German:", with an unnamed column
    // between them. It also has about two million repeated empty rows and a row padded with a
    // million empty cells, and these must add no entries.
    runPython(kWriteOds, {sheet});
    const int fixtureItems = TDictionaryBuilder::FromText(fixtureList())->ItemCount();
    // Yes replaces, keeping the words of languages the sheet lacks; No adds a
    // second entry, whose key is inserted before the equal one and so found
    // first; Cancel skips the known key.
    const QString sheetWord = QStringLiteral("St\u00fcck  zahl");
    struct Case {
        int answer;
        int items;
        QString german;
        QString english;
    };
    // The answers index the buttons in the order checked below: 0 is Yes, 1 No and 2 Cancel.
    // SRC.New is added under every answer, which gives the +1, and the extra entry under No gives
    // the +2.
    for (const Case &c : {Case {0, fixtureItems + 1, sheetWord, QStringLiteral("Quantity")},
                          Case {1, fixtureItems + 2, sheetWord, QString()},
                          Case {2, fixtureItems + 1, QStringLiteral("Menge"), QStringLiteral("Quantity")}}) {
        RecordingNotifier notifier(c.answer);
        auto session = TDictionaryBuilder::FromText(fixtureList());
        ASSERT_TRUE(session->Import(sheet, 3));
        // The sheet holds one known key, and exactly one question is shown.
        ASSERT_EQ(notifier.shown.size(), 1);
        EXPECT_EQ(notifier.shown[0].caption, QStringLiteral("Question"));
        EXPECT_EQ(notifier.shown[0].text, TDictionarySpreadsheet::DuplicatesQuestion());
        EXPECT_EQ(notifier.shown[0].buttons,
                  (QStringList {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")}));
        EXPECT_EQ(session->ItemCount(), c.items) << c.answer;
        // The fixture's five languages stay, with English at index 2 and German at index 3; the
        // sheet's columns add no language.
        EXPECT_EQ(session->LanguageCount(), 5);
        const TLanguageItem *item = session->FindItem(QStringLiteral("SRC.Quantity"), session->GetLanguage(0));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(session->ItemWord(*item, 3), c.german) << c.answer;
        EXPECT_EQ(session->ItemWord(*item, 2), c.english) << c.answer;
        const TLanguageItem *added = session->FindItem(QStringLiteral("SRC.New"), session->GetLanguage(0));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(session->ItemWord(*added, 3), QStringLiteral("Neu"));
        expectConsistent(*session);
    }
}

TEST(Spreadsheet, WithoutKeyColumnOrEntriesNothingIsAsked)
{
    RecordingNotifier notifier;
    const QString sheet = TestEnvironment::freshDir(QStringLiteral("ods4")) + QStringLiteral("/s.ods");
    runPython(kWriteOds, {sheet});
    TItemSession empty;
    // Into an empty session the sheet brings its two named columns as languages and its two rows
    // as entries. Without entries there is no known key, so no question is asked.
    ASSERT_TRUE(empty.Import(sheet, 3));
    EXPECT_TRUE(notifier.shown.isEmpty());
    EXPECT_EQ(empty.LanguageCount(), 2);
    EXPECT_EQ(empty.ItemCount(), 2);
}

TEST(Spreadsheet, AFileThatIsNoPackageIsRefused)
{
    RecordingNotifier notifier;
    const QString path = TestEnvironment::freshDir(QStringLiteral("ods3")) + QStringLiteral("/bad.ods");
    writeBytes(path, "not a zip");
    TItemSession session;
    EXPECT_FALSE(session.Import(path, 3));
    // The failure is shown to the user in one message, not only returned as false.
    EXPECT_EQ(notifier.shown.size(), 1);
}
