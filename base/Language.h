#pragma once

#include <QByteArray>
#include <QString>

// A language's flag picture as the dictionary file stores it: an image
// component record. Only the bounds and the picture bytes are interpreted;
// the picture data (it begins with the graphic's class name) stays as bytes.
struct TLanguagePicture {
    static constexpr int MaxSize = 32;

    int Left = 0;
    int Top = 0;
    int Width = MaxSize;
    int Height = MaxSize;
    QByteArray Data;

    bool operator==(const TLanguagePicture &) const = default;
};

// One language (or remark column) of a dictionary.
class TLanguage
{
public:
    // The value a language made by the engine carries in its first unnamed field.
    static constexpr int EngineMarker = 140;

    TLanguage() = default;
    TLanguage(const QString &name, const QString &caption, const QString &prefix);

    // Copies everything but the two unnamed fields, as the engine copies a
    // language into its current, main and previous slots.
    void Assign(const TLanguage &other);
    // Copies what defines the language: its name, prefix and caption, the
    // active and remark flags and the picture; not its place in the
    // dictionary (Index, Ordinal) nor the unnamed fields. Both Assign and a
    // replacement of a dictionary's language take these.
    void AssignDefinition(const TLanguage &other);

    // Takes the picture and cuts it to at most 32 by 32.
    void SetPicture(const TLanguagePicture &picture);

    QString Name;    // "English:": the key under which the dictionary lists it
    QString Prefix;  // written before ">" in the missing-words log and text exports
    QString Caption; // shown to a person
    int Index = 0;
    TLanguagePicture Image;
    bool Active = true;
    bool IsRemark = false;
    int Ordinal = -1;
    int Unnamed1 = EngineMarker;
    bool Unnamed2 = false;
};
