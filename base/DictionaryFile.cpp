/*
 * Reads and writes the binary dictionary format through TMLStreamReader and TMLStreamWriter. The
 * format is a signature string, the language list, one list of word positions per item, one word
 * list per language, and a picture section. Load locates the file and parses it into a fresh
 * session; only after a successful parse does it move the content into the caller's session, so a
 * failed parse leaves that session untouched. The parser can keep a subset of the languages chosen
 * by TLoadKind and remaps the columns accordingly. Write serialises, backs up an existing file by
 * copying and then replaces the target through TFileReplacement; Save shows Write's error as a
 * message.
 */
#include "DictionaryFile.h"
#include "FileReplacement.h"
#include "FileUtils.h"

#include "ItemSession.h"
#include "KnownFolders.h"
#include "LangException.h"
#include "MLStreamReader.h"
#include "MLStreamWriter.h"
#include "MessageNotifier.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSignature = QStringLiteral("MLstream");
const QByteArray kRecordSignature = QByteArrayLiteral("TPF0");
const QString kImageClass = QStringLiteral("TImage");
const QString kPictureData = QStringLiteral("Picture.Data");
// Width and Height take this value when the record omits them, and writePicture omits them when
// they equal it.
constexpr int kImageDefaultSize = 105; // the image component's own default bounds
constexpr int kPictureNesting = 8;

// Only '/' counts as a folder separator, so "words.dat" is a bare name.
bool hasFolder(const QString &fileName)
{
    return fileName.contains(QLatin1Char('/'));
}

// Which of the file's languages a load keeps.
std::vector<bool> selectLanguages(const std::vector<TLanguage> &languages, TDictionaryFile::TLoadKind kind,
                                  const QStringList &names, const QList<int> &positions)
{
    const int count = static_cast<int>(languages.size());
    // Full starts with every language kept and the other kinds start with none. WithoutRemarks
    // then sets every entry itself.
    std::vector<bool> keep(count, kind == TDictionaryFile::Full);
    switch (kind) {
    case TDictionaryFile::Full:
        break;
    case TDictionaryFile::WithoutRemarks:
        for (int i = 0; i < count; ++i)
            keep[i] = !languages[i].IsRemark;
        break;
    case TDictionaryFile::ByNames:
        // Names match case-sensitively and exactly; unknown names are ignored, and repeated ones
        // change nothing.
        for (const QString &name : names) {
            const auto it = std::find_if(languages.begin(), languages.end(),
                                         [&](const TLanguage &l) { return l.Name == name; });
            if (it != languages.end())
                keep[it - languages.begin()] = true;
        }
        break;
    case TDictionaryFile::ByNumbers:
        // Positions outside the file's language list are ignored.
        for (const int position : positions) {
            if (position >= 0 && position < count)
                keep[position] = true;
        }
        break;
    }
    return keep;
}

TLanguage readLanguage(TMLStreamReader &reader)
{
    TLanguage language;
    language.Name = reader.ReadString();
    language.Caption = reader.ReadString();
    language.Prefix = reader.ReadString();
    // The stored value is discarded, so positions in the file need not be consistent.
    reader.ReadInteger(); // the stored position; languages are numbered as read
    language.Active = reader.ReadBoolean();
    language.IsRemark = reader.ReadBoolean();
    language.Unnamed1 = reader.ReadInteger();
    language.Unnamed2 = reader.ReadBoolean();
    return language;
}

TLanguagePicture readPicture(TMLStreamReader &reader)
{
    // Each picture record opens with the raw record signature. A mismatch throws, and readPictures
    // catches it.
    if (reader.ReadRaw(kRecordSignature.size()) != kRecordSignature)
        throw EStreamReadError();
    reader.ReadShortStringNoTag(); // class name
    reader.ReadShortStringNoTag(); // component name
    TLanguagePicture picture;
    // Defaults are set before the properties are read, so a record that omits Width or Height
    // keeps 105.
    picture.Width = picture.Height = kImageDefaultSize;
    while (!reader.EndOfListNext()) {
        const QString property = reader.ReadShortStringNoTag();
        if (property == QLatin1String("Left"))
            picture.Left = reader.ReadInteger();
        else if (property == QLatin1String("Top"))
            picture.Top = reader.ReadInteger();
        else if (property == QLatin1String("Width"))
            picture.Width = reader.ReadInteger();
        else if (property == QLatin1String("Height"))
            picture.Height = reader.ReadInteger();
        else if (property == kPictureData)
            picture.Data = reader.ReadBinary();
        else
            reader.SkipValue(kPictureNesting);
    }
    // The property loop consumes the first list end and this call consumes the second, matching
    // the two that writePicture writes.
    reader.ReadListEnd(); // no child components
    return picture;
}

void writePicture(TMLStreamWriter &writer, const TLanguagePicture &picture)
{
    writer.WriteRaw(kRecordSignature);
    writer.WriteShortStringNoTag(kImageClass);
    // The component name is written empty.
    writer.WriteShortStringNoTag(QString());
    // Properties equal to their defaults are not written, which matches the defaults readPicture
    // starts from.
    const auto integer = [&](const char *name, int value, int defaultValue) {
        if (value == defaultValue)
            return;
        writer.WriteShortStringNoTag(QLatin1String(name));
        writer.WriteInteger(value);
    };
    integer("Left", picture.Left, 0);
    integer("Top", picture.Top, 0);
    integer("Width", picture.Width, kImageDefaultSize);
    integer("Height", picture.Height, kImageDefaultSize);
    if (!picture.Data.isEmpty()) {
        writer.WriteShortStringNoTag(kPictureData);
        writer.WriteBinary(picture.Data);
    }
    writer.WriteListEnd();
    writer.WriteListEnd();
}

} // namespace

// The sections of a file, read into `into` (a fresh dictionary).
class TDictionaryParser
{
public:
    static void Parse(const QByteArray &data, TItemSession &into, TDictionaryFile::TLoadKind kind,
                      const QStringList &names, const QList<int> &positions)
    {
        TMLStreamReader reader(data);
        // The signature is checked before anything else, so a foreign file fails at once.
        if (reader.ReadString() != kSignature)
            throw EStreamReadError();

        std::vector<TLanguage> languages;
        reader.ReadListBegin();
        while (!reader.EndOfListNext()) {
            TLanguage language = readLanguage(reader);
            // Two languages whose names differ only in case make the whole file unreadable.
            const bool duplicate = std::any_of(languages.begin(), languages.end(), [&](const TLanguage &l) {
                return l.Name.compare(language.Name, Qt::CaseInsensitive) == 0;
            });
            if (duplicate)
                throw EStreamReadError();
            languages.push_back(std::move(language));
        }
        const int count = static_cast<int>(languages.size());
        const std::vector<bool> keep = selectLanguages(languages, kind, names, positions);
        // Maps each file column to its session position. Example: for file languages A, B (a
        // remark), C under WithoutRemarks, keptAt is {0, -1, 1}.
        std::vector<int> keptAt(count, -1);
        int lastKept = -1;
        for (int i = 0; i < count; ++i) {
            if (!keep[i])
                continue;
            keptAt[i] = into.LanguageCount();
            into.AddLanguage(languages[i]);
            lastKept = i;
        }

        reader.ReadListBegin();
        while (!reader.EndOfListNext()) {
            reader.ReadListBegin();
            // The item has one slot per kept language, not per file language.
            auto item = std::make_unique<TLanguageItem>(into.LanguageCount());
            int column = 0;
            while (!reader.EndOfListNext()) {
                const qint32 position = reader.ReadInteger();
                // The column < count test keeps extra columns from indexing keep. They are still
                // counted, so the check after the loop rejects them.
                if (column < count && keep[column])
                    item->SetWordIndex(keptAt[column], position);
                ++column;
            }
            // Every item must hold exactly one position per file language.
            if (column != count)
                throw EStreamReadError();
            into.m_items.push_back(std::move(item));
        }

        // Without remarks, reading ends after the last kept word list.
        const int lastList = kind == TDictionaryFile::WithoutRemarks ? lastKept : count - 1;
        for (int i = 0; i <= lastList; ++i) {
            reader.ReadListBegin();
            while (!reader.EndOfListNext()) {
                const QString word = reader.ReadString();
                if (keep[i])
                    into.m_wordLists[keptAt[i]]->Append(word);
            }
        }

        // Links each word back to its item. Positions the list reports as invalid, such as those
        // of words a load did not keep, are left unlinked.
        for (const auto &item : into.m_items) {
            for (int language = 0; language < into.LanguageCount(); ++language) {
                const int position = item->WordIndex(language);
                if (into.m_wordLists[language]->IsValidPosition(position))
                    into.m_wordLists[language]->SetItem(position, item.get());
            }
        }

        // Pictures are read one per session language in file order, and that order matches only
        // when every language is kept.
        if (kind == TDictionaryFile::Full)
            readPictures(reader, into);
    }

private:
    // A picture that does not read ends this section; everything else stays.
    static void readPictures(TMLStreamReader &reader, TItemSession &into)
    {
        // A broken picture ends the section quietly, and the pictures read before it stay.
        try {
            reader.ReadListBegin();
            for (int i = 0; i < into.LanguageCount(); ++i) {
                // "Y" is followed by a picture record; any other string, such as the "N" written
                // for remarks, has none.
                if (reader.ReadString() == QLatin1String("Y"))
                    into.m_languages[i]->SetPicture(readPicture(reader));
            }
        } catch (const EStreamReadError &) {
        }
    }
};

// Search order: the path as given when it has a folder and exists, then the bare name beside the
// program, then in the current folder. Example: a missing "sub/words.dat" is looked for as
// "words.dat" in those two places. Nothing found gives an empty string.
QString TDictionaryFile::Locate(const QString &fileName)
{
    if (fileName.isEmpty())
        return QString();
    if (hasFolder(fileName) && QFileInfo(fileName).isFile())
        return fileName;
    const QString namePart = QFileInfo(fileName).fileName();
    const QString besideProgram = Paths::join(KnownFolders::programFolder(), namePart);
    if (QFileInfo(besideProgram).isFile())
        return besideProgram;
    const QString inCurrent = QDir::current().filePath(namePart);
    return QFileInfo(inCurrent).isFile() ? inCurrent : QString();
}

bool TDictionaryFile::Load(TItemSession &session, const QString &fileName, TLoadKind kind,
                           const QStringList &names, const QList<int> &positions)
{
    // Answers false for a file that is not found. An unreadable or malformed file throws instead.
    const QString path = Locate(fileName);
    if (path.isEmpty())
        return false;
    const ELangException notADictionary(
        QStringLiteral("File %1 is not MultiLanguage dictinary.").arg(fileName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw notADictionary;
    const QByteArray data = file.readAll();

    TItemSession loaded;
    try {
        TDictionaryParser::Parse(data, loaded, kind, names, positions);
    } catch (const EStreamReadError &) {
        throw notADictionary;
    }
    // Reached only after a full parse, so the caller's session changes only on success.
    session.TakeContent(loaded);
    session.Modified = false;
    return true;
}

QByteArray TDictionaryFile::Serialize(const TItemSession &session, bool wide)
{
    TMLStreamWriter writer(wide);
    writer.WriteString(kSignature);

    writer.WriteListBegin();
    for (int i = 0; i < session.LanguageCount(); ++i) {
        const TLanguage &language = session.GetLanguage(i);
        writer.WriteString(language.Name);
        writer.WriteString(language.Caption);
        writer.WriteString(language.Prefix);
        // Written as the current index; the reader discards it.
        writer.WriteInteger(i);
        writer.WriteBoolean(language.Active);
        writer.WriteBoolean(language.IsRemark);
        writer.WriteInteger(language.Unnamed1);
        writer.WriteBoolean(language.Unnamed2);
    }
    writer.WriteListEnd();

    writer.WriteListBegin();
    for (int i = 0; i < session.ItemCount(); ++i) {
        const TLanguageItem &item = *session.Item(i);
        writer.WriteListBegin();
        // One integer per language per item, which the reader's column count check requires.
        for (int language = 0; language < session.LanguageCount(); ++language)
            writer.WriteInteger(item.WordIndex(language));
        writer.WriteListEnd();
    }
    writer.WriteListEnd();

    for (int language = 0; language < session.LanguageCount(); ++language) {
        const TOneLangList &words = session.WordList(language);
        writer.WriteListBegin();
        for (int i = 0; i < words.Count(); ++i)
            writer.WriteString(words.GetWord(i));
        writer.WriteListEnd();
    }

    writer.WriteListBegin();
    for (int i = 0; i < session.LanguageCount(); ++i) {
        const TLanguage &language = session.GetLanguage(i);
        // Remarks get "N" and no record; every other language gets "Y" and a record, even with an
        // empty picture.
        if (language.IsRemark) {
            writer.WriteString(QStringLiteral("N"));
        } else {
            writer.WriteString(QStringLiteral("Y"));
            writePicture(writer, language.Image);
        }
    }
    writer.WriteListEnd();
    return writer.Data();
}

QString TDictionaryFile::BackupName(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    // "dir/words.dat" gives "dir/words.~dat", "a.b.dat" gives "a.b.~dat", and "README" gives
    // "README.~".
    const QString name = info.suffix().isEmpty() ? info.fileName() + QStringLiteral(".~")
                                                 : info.completeBaseName() + QStringLiteral(".~") + info.suffix();
    // A bare name stays bare and so lies relative to the current folder.
    return hasFolder(path) ? Paths::join(folder, name) : name;
}

bool TDictionaryFile::Write(const TItemSession &session, const QString &fileName, bool wide, QString &error)
{
    // A bare name is written beside the program, one of the places Locate searches.
    TFileReplacement replacement(hasFolder(fileName) ? fileName
                                                     : Paths::join(KnownFolders::programFolder(), fileName));
    const QString &path = replacement.Target();
    const QByteArray bytes = Serialize(session, wide);
    if (QFileInfo(path).isFile()) {
        // The backup is a copy, so the dictionary stays at its name until the
        // new file replaces it; the copy replaces the old backup by a rename,
        // so that one of them stands at every moment.
        const QString backup = BackupName(path);
        if (!CopyFileOverwrite(path, backup)) {
            error = QStringLiteral("Cannot create the backup file %1.").arg(backup);
            return false;
        }
    }
    // If this fails, the old file and its fresh backup both remain.
    if (!replacement.Commit(bytes)) {
        error = QStringLiteral("Cannot write the file %1: %2").arg(path, replacement.ErrorString());
        return false;
    }
    return true;
}

bool TDictionaryFile::Save(const TItemSession &session, const QString &fileName, bool wide)
{
    QString error;
    if (Write(session, fileName, wide, error))
        return true;
    // The only difference from Write is that the error is shown instead of returned.
    MessageNotifier().Show(TMsgDlgType::mtError, QStringLiteral("Error"), error, {QStringLiteral("OK")});
    return false;
}
