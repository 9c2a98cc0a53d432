/*
 * Publishes the custom combo box's properties to Qt's meta-object system under the names that
 * forms and the translation walk read and write. It adds no behaviour of its own. Text is marked
 * STORED false, so it is not saved with a form, while ItemsString and ItemIndex are.
 */
#pragma once

#include "Te3CustomComboBox.h"

// The combo box placed on forms, with its properties published under the
// names forms and the translation walk use.
class Te3_ComboBox : public Te3CustomComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(QString ItemsString READ ItemsString WRITE SetItemsString)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(bool AutoHint READ AutoHint WRITE SetAutoHint)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool TabStop READ TabStop WRITE SetTabStop)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(bool MnShow READ MnShow WRITE SetMnShow)
    Q_PROPERTY(int MnWidth READ MnWidth WRITE SetMnWidth)
    Q_PROPERTY(int MnHeight READ MnHeight WRITE SetMnHeight)
    Q_PROPERTY(QColor MnColor READ MnColor WRITE SetMnColor)

public:
    // The style defaults to csDropDown and is passed to the base unchanged.
    explicit Te3_ComboBox(QWidget *parent = nullptr, TComboBoxStyle style = csDropDown)
        : Te3CustomComboBox(parent, style)
    {
    }
};
