/*
 * Builds and copies TLanguage values. Both copy paths end in SetPicture, so any picture entering a
 * language is cut to 32 by 32.
 */
#include "Language.h"

#include <algorithm>

TLanguage::TLanguage(const QString &name, const QString &caption, const QString &prefix)
    : Name(name), Prefix(prefix), Caption(caption)
{
}

void TLanguage::Assign(const TLanguage &other)
{
    // The definition is copied first, then the two position fields; Unnamed1 and Unnamed2 keep
    // this object's own values.
    AssignDefinition(other);
    Index = other.Index;
    Ordinal = other.Ordinal;
}

void TLanguage::AssignDefinition(const TLanguage &other)
{
    Name = other.Name;
    Prefix = other.Prefix;
    Caption = other.Caption;
    Active = other.Active;
    IsRemark = other.IsRemark;
    SetPicture(other.Image);
}

void TLanguage::SetPicture(const TLanguagePicture &picture)
{
    Image = picture;
    // Example: a 48 by 20 picture becomes 32 by 20; Left, Top and the bytes are kept as given.
    Image.Width = std::min(Image.Width, TLanguagePicture::MaxSize);
    Image.Height = std::min(Image.Height, TLanguagePicture::MaxSize);
}
