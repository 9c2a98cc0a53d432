/*
 * Exposes the typed edit's inherited accessors as named Qt properties: text, mask, number places,
 * length, selection, password, colours and the required-field marker settings (Mn...). EditText
 * and Modified are flagged STORED false, so they can be read and written by name but report
 * themselves as not stored; every other property here is stored.
 */
#pragma once

#include "Te3CustomEdit.h"

// The typed edit placed on forms, with its properties published under the
// names forms and the translation walk use.
class Te3_Edit : public Te3CustomEdit
{
    Q_OBJECT
    Q_PROPERTY(QString EditText READ EditText WRITE SetEditText STORED false)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(QString EnumerationChar READ EnumerationChar WRITE SetEnumerationChar)
    Q_PROPERTY(int IntegerPlaces READ IntegerPlaces WRITE SetIntegerPlaces)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool SaveText READ SaveText WRITE SetSaveText)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(bool Modified READ Modified WRITE SetModified STORED false)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(bool MnShow READ MnShow WRITE SetMnShow)
    Q_PROPERTY(int MnWidth READ MnWidth WRITE SetMnWidth)
    Q_PROPERTY(int MnHeight READ MnHeight WRITE SetMnHeight)
    Q_PROPERTY(QColor MnColor READ MnColor WRITE SetMnColor)

public:
    // Adds no state or behaviour of its own; every published property resolves to an accessor
    // inherited from Te3CustomEdit.
    explicit Te3_Edit(QWidget *parent = nullptr) : Te3CustomEdit(parent) {}
};
