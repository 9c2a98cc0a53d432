/*
 * Writes the session's dictionary as an OpenDocument spreadsheet package and reads such a package
 * back into the session. Export builds content.xml (column widths, a header cell style, a row of
 * language names, then one row per item) and a manifest with QXmlStreamWriter, zips them behind an
 * uncompressed "mimetype" entry into a temporary file beside the target, then renames that file
 * over the target. Import unzips content.xml within MaxContentBytes and parses it with libxml2;
 * collectRows, rowCells and cellText turn the first table into rows of strings. The header row
 * maps columns to languages, adding missing ones, and later rows become items that are added,
 * skipped or replaced by a "UniLang:" key. Failures are shown through showError, not thrown to the
 * caller.
 */
#include "DictionarySpreadsheet.h"

#include "ItemSession.h"
#include "LangException.h"
#include "MessageNotifier.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <memory>

namespace {

// Namespace URIs are used both for writing and for matching in isElement, which compares URIs, so
// a read file may use any prefixes.
const char *const kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char *const kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char *const kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char *const kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char *const kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
const char *const kManifest = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
// Written as the first, stored entry "mimetype" and as the media type of the manifest's root
// entry.
const QByteArray kMimeType = QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet");

void showError(const QString &text)
{
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), text, {QStringLiteral("OK")});
}

// One paragraph, with runs of blanks and tabs kept as ODF spells them.
void writeParagraph(QXmlStreamWriter &xml, const QString &text)
{
    xml.writeStartElement(QString::fromLatin1(kText), QStringLiteral("p"));
    QString plain;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == QLatin1Char('\t')) {
            xml.writeCharacters(plain);
            plain.clear();
            xml.writeEmptyElement(QString::fromLatin1(kText), QStringLiteral("tab"));
            ++i;
            continue;
        }
        if (text[i] != QLatin1Char(' ')) {
            plain += text[i++];
            continue;
        }
        // Counts the whole run of blanks that starts at i.
        qsizetype run = 0;
        while (i + run < text.size() && text[i + run] == QLatin1Char(' '))
            ++run;
        // A single blank inside the text stays a character; others are counted.
        const bool keepFirst = !plain.isEmpty() || i > 0;
        if (keepFirst)
            plain += QLatin1Char(' ');
        // Example: "a  b" keeps one blank as a character and counts 1, giving "a " then <text:s
        // text:c="1"/> then "b"; "  x" at the start keeps none and counts 2.
        const qsizetype counted = keepFirst ? run - 1 : run;
        if (counted > 0) {
            xml.writeCharacters(plain);
            plain.clear();
            xml.writeEmptyElement(QString::fromLatin1(kText), QStringLiteral("s"));
            xml.writeAttribute(QString::fromLatin1(kText), QStringLiteral("c"), QString::number(counted));
        }
        // Skips the whole run, so the loop resumes at the next non-blank.
        i += run;
    }
    xml.writeCharacters(plain);
    xml.writeEndElement();
}

// An empty text gets no value-type and no paragraph, so it reads back as an empty cell; each '\n'
// starts a new text:p, which cellText joins back with '\n'.
void writeCell(QXmlStreamWriter &xml, const QString &text, const QString &style = QString())
{
    xml.writeStartElement(QString::fromLatin1(kTable), QStringLiteral("table-cell"));
    if (!style.isEmpty())
        xml.writeAttribute(QString::fromLatin1(kTable), QStringLiteral("style-name"), style);
    if (!text.isEmpty()) {
        xml.writeAttribute(QString::fromLatin1(kOffice), QStringLiteral("value-type"), QStringLiteral("string"));
        for (const QString &paragraph : text.split(QLatin1Char('\n')))
            writeParagraph(xml, paragraph);
    }
    xml.writeEndElement();
}

QByteArray contentXml(const TItemSession &session)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeNamespace(QString::fromLatin1(kOffice), QStringLiteral("office"));
    xml.writeNamespace(QString::fromLatin1(kStyle), QStringLiteral("style"));
    xml.writeNamespace(QString::fromLatin1(kText), QStringLiteral("text"));
    xml.writeNamespace(QString::fromLatin1(kTable), QStringLiteral("table"));
    xml.writeNamespace(QString::fromLatin1(kFo), QStringLiteral("fo"));
    xml.writeStartDocument();
    xml.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("document-content"));
    xml.writeAttribute(QString::fromLatin1(kOffice), QStringLiteral("version"), QStringLiteral("1.2"));

    xml.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("automatic-styles"));
    // One column per language, in the session's order.
    const int columns = session.LanguageCount();
    for (int c = 0; c < columns; ++c) {
        // The width depends on the longest of the header and every item's word in this column.
        qsizetype longest = session.GetLanguage(c).Name.size();
        for (int i = 0; i < session.ItemCount(); ++i)
            longest = std::max(longest, session.ItemWord(*session.Item(i), c).size());
        xml.writeStartElement(QString::fromLatin1(kStyle), QStringLiteral("style"));
        xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("name"), QStringLiteral("co%1").arg(c + 1));
        xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("family"), QStringLiteral("table-column"));
        xml.writeEmptyElement(QString::fromLatin1(kStyle), QStringLiteral("table-column-properties"));
        // About a fifth of a centimetre per character of the default font.
        xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("column-width"),
                           QStringLiteral("%1cm").arg(0.5 + 0.21 * double(std::min<qsizetype>(longest, 200)), 0, 'f', 2));
        xml.writeEndElement();
    }
    // The "header" cell style is used by the header row's cells written below.
    xml.writeStartElement(QString::fromLatin1(kStyle), QStringLiteral("style"));
    xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("name"), QStringLiteral("header"));
    xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("family"), QStringLiteral("table-cell"));
    xml.writeEmptyElement(QString::fromLatin1(kStyle), QStringLiteral("text-properties"));
    xml.writeAttribute(QString::fromLatin1(kFo), QStringLiteral("font-weight"), QStringLiteral("bold"));
    xml.writeAttribute(QString::fromLatin1(kFo), QStringLiteral("font-style"), QStringLiteral("italic"));
    xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("text-underline-style"), QStringLiteral("solid"));
    xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("text-underline-width"), QStringLiteral("auto"));
    xml.writeAttribute(QString::fromLatin1(kStyle), QStringLiteral("text-underline-color"), QStringLiteral("font-color"));
    xml.writeAttribute(QString::fromLatin1(kFo), QStringLiteral("color"), QStringLiteral("#000080"));
    xml.writeEndElement();
    xml.writeEndElement(); // automatic-styles

    xml.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("body"));
    xml.writeStartElement(QString::fromLatin1(kOffice), QStringLiteral("spreadsheet"));
    xml.writeStartElement(QString::fromLatin1(kTable), QStringLiteral("table"));
    xml.writeAttribute(QString::fromLatin1(kTable), QStringLiteral("name"), QStringLiteral("Sheet1"));
    for (int c = 0; c < columns; ++c) {
        xml.writeEmptyElement(QString::fromLatin1(kTable), QStringLiteral("table-column"));
        // Refers to the co1..coN styles defined above, in the same order.
        xml.writeAttribute(QString::fromLatin1(kTable), QStringLiteral("style-name"), QStringLiteral("co%1").arg(c + 1));
    }
    xml.writeStartElement(QString::fromLatin1(kTable), QStringLiteral("table-row"));
    for (int c = 0; c < columns; ++c)
        writeCell(xml, session.GetLanguage(c).Name, QStringLiteral("header"));
    xml.writeEndElement();
    // One row per item in session order, one cell per language.
    for (int i = 0; i < session.ItemCount(); ++i) {
        xml.writeStartElement(QString::fromLatin1(kTable), QStringLiteral("table-row"));
        for (int c = 0; c < columns; ++c)
            writeCell(xml, session.ItemWord(*session.Item(i), c));
        xml.writeEndElement();
    }
    // writeEndDocument closes every element still open (table, spreadsheet, body,
    // document-content).
    xml.writeEndDocument();
    return out;
}

// Lists the package root with the spreadsheet media type, and content.xml.
QByteArray manifestXml()
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeNamespace(QString::fromLatin1(kManifest), QStringLiteral("manifest"));
    xml.writeStartDocument();
    xml.writeStartElement(QString::fromLatin1(kManifest), QStringLiteral("manifest"));
    xml.writeAttribute(QString::fromLatin1(kManifest), QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&](const QString &path, const QString &type) {
        xml.writeEmptyElement(QString::fromLatin1(kManifest), QStringLiteral("file-entry"));
        xml.writeAttribute(QString::fromLatin1(kManifest), QStringLiteral("full-path"), path);
        xml.writeAttribute(QString::fromLatin1(kManifest), QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), QString::fromLatin1(kMimeType));
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    xml.writeEndDocument();
    return out;
}

// A stored entry uses method 0 with level 0; any other uses deflate at the default level. The
// entry is closed even when writing failed, and success needs both the write and the close.
bool addEntry(zipFile zip, const char *name, const QByteArray &data, bool stored)
{
    zip_fileinfo info {};
    if (zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                            stored ? 0 : Z_DEFAULT_COMPRESSION)
        != ZIP_OK)
        return false;
    const bool written = zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// content.xml of the package, at most MaxContentBytes; empty when unreadable.
QByteArray readContent(const QString &fileName)
{
    // An empty result means failure to readRows, whether the package does not open, lacks
    // content.xml, exceeds the size cap or fails while reading.
    unzFile zip = unzOpen64(QFile::encodeName(fileName).constData());
    if (!zip)
        return QByteArray();
    QByteArray content;
    // The name is matched case-sensitively.
    if (unzLocateFile(zip, "content.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
            content.append(buffer, read);
            // A content.xml larger than MaxContentBytes is dropped entirely rather than cut short.
            if (content.size() > TDictionarySpreadsheet::MaxContentBytes) {
                content.clear();
                break;
            }
        }
        // A negative count is a read error; partial content is discarded.
        if (read < 0)
            content.clear();
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}

// Matches by namespace URI and local name, so prefixes don't matter; a node without a namespace
// never matches.
bool isElement(const xmlNode *node, const char *ns, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->ns && xmlStrEqual(node->ns->href, BAD_CAST ns)
           && xmlStrEqual(node->name, BAD_CAST name);
}

// A missing, non-numeric, zero or negative value counts as 1; callers cap the total through
// MaxColumns and MaxRows.
int repeatOf(const xmlNode *node, const char *attribute)
{
    xmlChar *value = xmlGetNsProp(node, BAD_CAST attribute, BAD_CAST kTable);
    if (!value)
        return 1;
    bool ok = false;
    const int repeat = QString::fromUtf8(reinterpret_cast<const char *>(value)).toInt(&ok);
    xmlFree(value);
    return ok && repeat > 0 ? repeat : 1;
}

// The text of a paragraph's content: text, counted blanks, tabs, breaks, spans.
void appendText(const xmlNode *node, QString &text)
{
    for (const xmlNode *child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            text += QString::fromUtf8(reinterpret_cast<const char *>(child->content));
        } else if (isElement(child, kText, "s")) {
            xmlChar *count = xmlGetNsProp(child, BAD_CAST "c", BAD_CAST kText);
            const int blanks = count ? QString::fromUtf8(reinterpret_cast<const char *>(count)).toInt() : 1;
            xmlFree(count);
            text += QString(std::clamp(blanks, 1, 1024), QLatin1Char(' '));
        } else if (isElement(child, kText, "tab")) {
            text += QLatin1Char('\t');
        } else if (isElement(child, kText, "line-break")) {
            text += QLatin1Char('\n');
        } else if (child->type == XML_ELEMENT_NODE) {
            appendText(child, text);
        }
    }
}

// Only direct text:p children count; a cell without paragraphs is empty.
QString cellText(const xmlNode *cell)
{
    QStringList paragraphs;
    for (const xmlNode *child = cell->children; child; child = child->next) {
        if (isElement(child, kText, "p")) {
            QString text;
            appendText(child, text);
            paragraphs << text;
        }
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// A row's cells; repeated empty cells count only when a filled one follows.
QStringList rowCells(const xmlNode *row)
{
    QStringList cells;
    int pendingEmpty = 0;
    for (const xmlNode *cell = row->children; cell; cell = cell->next) {
        if (!isElement(cell, kTable, "table-cell") && !isElement(cell, kTable, "covered-table-cell"))
            continue;
        const QString text = cellText(cell);
        const int repeat = repeatOf(cell, "number-columns-repeated");
        if (text.isEmpty()) {
            // Capped so that sums of large repeats cannot overflow.
            pendingEmpty = std::min(pendingEmpty + repeat, TDictionarySpreadsheet::MaxColumns);
            continue;
        }
        for (; pendingEmpty > 0 && cells.size() < TDictionarySpreadsheet::MaxColumns; --pendingEmpty)
            cells << QString();
        // Cleared even when the column cap stopped the loop early, so leftover empties are not
        // emitted before a later filled cell.
        pendingEmpty = 0;
        for (int i = 0; i < repeat && cells.size() < TDictionarySpreadsheet::MaxColumns; ++i)
            cells << text;
    }
    return cells;
}

// The rows of the first table, header first; empty rows other than the
// header carry no entry and are passed over.
void collectRows(const xmlNode *parent, QList<QStringList> &rows, bool &headerSeen)
{
    for (const xmlNode *node = parent->children; node && rows.size() < TDictionarySpreadsheet::MaxRows;
         node = node->next) {
        if (isElement(node, kTable, "table-row")) {
            const QStringList cells = rowCells(node);
            const int repeat = repeatOf(node, "number-rows-repeated");
            for (int i = 0; i < repeat && rows.size() < TDictionarySpreadsheet::MaxRows; ++i) {
                if (!headerSeen || !cells.isEmpty())
                    rows << cells;
                headerSeen = true;
                // An empty row repeated many times costs a single pass; a filled row repeated n
                // times is added n times, up to MaxRows.
                if (cells.isEmpty())
                    break;
            }
        } else if (isElement(node, kTable, "table-header-rows") || isElement(node, kTable, "table-rows")
                   || isElement(node, kTable, "table-row-group")) {
            // Grouping elements are entered so that their rows stay in document order.
            collectRows(node, rows, headerSeen);
        }
    }
}

// Searches depth-first in document order; the first table found wins, and later sheets are not
// read.
const xmlNode *findFirstTable(const xmlNode *node)
{
    for (; node; node = node->next) {
        if (isElement(node, kTable, "table"))
            return node;
        if (node->type == XML_ELEMENT_NODE) {
            if (const xmlNode *found = findFirstTable(node->children))
                return found;
        }
    }
    return nullptr;
}

// Answers false for an unreadable package, malformed XML or a missing table; a table without rows
// answers true with no rows.
bool readRows(const QString &fileName, QList<QStringList> &rows)
{
    const QByteArray content = readContent(fileName);
    if (content.isEmpty())
        return false;
    // No network, no DTD, no entity substitution: the sheet's text only.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlReadMemory(content.constData(), int(content.size()), "content.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    // xmlReadMemory gives null for malformed XML; the unique_ptr frees the document on every
    // return path.
    if (!document)
        return false;
    const xmlNode *table = findFirstTable(xmlDocGetRootElement(document.get()));
    if (!table)
        return false;
    bool headerSeen = false;
    collectRows(table, rows, headerSeen);
    return true;
}

} // namespace

bool TDictionarySpreadsheet::Export(const TItemSession &session, const QString &fileName)
{
    const QFileInfo target(fileName);
    // The temporary file sits in the target's folder under a dot-prefixed name, so the final
    // rename stays within one folder.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open()) {
        showError(QStringLiteral("Cannot write the file %1: %2").arg(fileName, temporary.errorString()));
        return false;
    }
    // Closed after creation so minizip can open it by name; APPEND_STATUS_CREATE writes it afresh.
    temporary.close();
    zipFile zip = zipOpen64(QFile::encodeName(temporary.fileName()).constData(), APPEND_STATUS_CREATE);
    // Each step runs only when every earlier one succeeded.
    bool written = zip != nullptr;
    written = written && addEntry(zip, "mimetype", kMimeType, true);
    written = written && addEntry(zip, "META-INF/manifest.xml", manifestXml(), false);
    written = written && addEntry(zip, "content.xml", contentXml(session), false);
    // zipClose writes the package's directory, and is called whenever the package opened, even
    // after a failed entry.
    if (zip)
        written = zipClose(zip, nullptr) == ZIP_OK && written;
    // The finished sheet replaces the old one in one step.
    if (!written || std::rename(QFile::encodeName(temporary.fileName()).constData(),
                                QFile::encodeName(fileName).constData())
                        != 0) {
        // On this path the temporary file is still set to auto-remove, so the partial package is
        // deleted when it leaves scope.
        showError(QStringLiteral("Cannot write the file %1.").arg(fileName));
        return false;
    }
    // After the rename the temporary name no longer exists, so the destructor is told not to
    // remove it.
    temporary.setAutoRemove(false);
    return true;
}

QString TDictionarySpreadsheet::DuplicatesQuestion()
{
    // The button order Yes, No, Cancel in Import matches this text and the mapping of answers 0
    // and 2.
    return QStringLiteral(
        "Press \"Yes\" if you want to override translations of the existing records with the same ones, "
        "press \"No\" if you want to add duplicate records or press \"Cancel\" to ignore duplicate records.");
}

bool TDictionarySpreadsheet::Import(TItemSession &session, const QString &fileName)
{
    QList<QStringList> rows;
    if (!readRows(fileName, rows)) {
        showError(QStringLiteral("The file %1 is not a spreadsheet that can be read.").arg(fileName));
        return false;
    }
    // A readable sheet with no rows is a success that changes nothing.
    if (rows.isEmpty())
        return true;
    try {
        QList<int> languageOfColumn; // -1: a column without a name
        int keyColumn = -1;
        for (int column = 0; column < rows[0].size(); ++column) {
            const QString header = rows[0][column];
            if (header.isEmpty()) {
                languageOfColumn << -1;
                continue;
            }
            if (!session.FindLanguage(header))
                session.AddLanguage(TLanguage(header, header, QLatin1Char('-') + header + QStringLiteral(":>")));
            // Two columns with the same header map to the same language; in a row, the later
            // column's word wins.
            languageOfColumn << session.LanguagePosition(header);
            // Compared case-insensitively; with several such columns, the last one is the key.
            if (header.compare(QLatin1String("UniLang:"), Qt::CaseInsensitive) == 0)
                keyColumn = column;
        }
        enum { Replace, Add, Skip } choice = Add;
        if (keyColumn >= 0 && session.ItemCount() > 0) {
            const int answer = MessageNotifier().Show(
                TMsgDlgType::mtConfirmation, QStringLiteral("Question"), DuplicatesQuestion(),
                {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")});
            // Answer 0 (Yes) replaces, 2 (Cancel) skips, and any other answer adds. Without a key
            // column or with an empty dictionary, rows are added without asking.
            choice = answer == 0 ? Replace : answer == 2 ? Skip : Add;
        }
        for (int r = 1; r < rows.size(); ++r) {
            // Sized after any languages were added, so every language has a slot; languages
            // without a column stay empty. Cells beyond the header's width are ignored.
            QStringList row(session.LanguageCount());
            for (int column = 0; column < rows[r].size() && column < languageOfColumn.size(); ++column) {
                if (languageOfColumn[column] >= 0)
                    row[languageOfColumn[column]] = rows[r][column];
            }
            if (keyColumn < 0 || choice == Add) {
                session.AddItem(row);
                continue;
            }
            const TLanguage &keyLanguage = session.GetLanguage(languageOfColumn[keyColumn]);
            // The key is the row's word in the key column's language, and the lookup searches that
            // language.
            const QString key = row[languageOfColumn[keyColumn]];
            const TLanguageItem *existing = session.FindItem(key, keyLanguage);
            // Skip leaves existing entries untouched and adds only rows with new keys.
            if (choice == Skip) {
                if (!existing)
                    session.AddItem(row);
                continue;
            }
            // The replaced entry keeps its words where the sheet has no column.
            if (existing) {
                // Languages that no sheet column maps to take the existing entry's word, so
                // replacing does not blank them.
                for (int l = 0; l < session.LanguageCount(); ++l) {
                    if (!languageOfColumn.contains(l))
                        row[l] = session.ItemWord(*existing, l);
                }
            }
            session.ReplaceByWord(key, keyLanguage, row);
        }
    } catch (const ELangException &e) {
        // Items and languages added before the exception remain in the session.
        showError(e.message());
        return false;
    }
    return true;
}
