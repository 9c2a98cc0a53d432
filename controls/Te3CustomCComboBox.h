#pragma once

#include "CodeItemList.h"
#include "Te3CustomComboBox.h"

#include <QPointer>

#include "Te3_Edit.h"

// The code combo: a code edit in front of a list-only combo box. Every item
// is a pair of a short code and a text; the user picks the text or types the
// code, and the two stay in step. The code edit stands on the combo box's
// parent widget directly left of the box (it is in no list of controls) and
// follows the box's place, size, visibility, enabled state and font; Left,
// Width and SetBounds of the code combo describe the whole pair.
class Te3CustomCComboBox : public Te3CustomComboBox
{
    Q_OBJECT

public:
    explicit Te3CustomCComboBox(QWidget *parent = nullptr);
    ~Te3CustomCComboBox() override;

    QString GetTranslationClass() const override;

    QString Code() const;
    virtual void SetCode(const QString &Value);
    TAlignment CodeAlignment() const;
    void SetCodeAlignment(TAlignment value);
    int CodeWidth() const { return m_codeWidth; }
    void SetCodeWidth(int value);
    int CodeLength() const;
    void SetCodeLength(int value);
    bool VisibleCode() const { return m_visibleCode; }
    void SetVisibleCode(bool value);
    bool French() const { return m_french; }
    void SetFrench(bool value);
    // How the pairs are ordered (this hides the plain combo box's Boolean).
    TSortedType Sorted() const { return m_sortedType; }
    void SetSorted(TSortedType value);
    // The codes, parallel to the items.
    const QStringList &Codes() const { return m_codes; }

    // The pair's outer extent: the code edit and the combo box together.
    int Left() const;
    void SetLeft(int value);
    int Width() const;
    void SetWidth(int value);
    void SetBounds(int left, int top, int width, int height);

    Te3_Edit *CodeEdit() const { return m_codeEdit; }

    QString GetItemsText() const override;
    void SetItemsText(const QString &Value) override;
    void SetItemIndex(int value) override;
    void SetText(const QString &Value) override;
    void Clear() override;
    void SetLockedEdit(bool Value) override;
    void SetCtl3D(bool value) override;
    void SetEnabled(bool value) override;
    // The code edit comes right before the combo box.
    QWidget *TabLeader() const override;

protected:
    // The code edit's text changed by the user: select its item.
    virtual void SelectByCode();
    // The code edit lost the focus: a code without item is cleared.
    virtual void CheckCode();
    void UserSelected(int index) override;
    void Loaded() override;

    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int CodeSpace() const { return CodePairLayout::CodeSpace(m_codeWidth, m_visibleCode); }
    QString CodeAt(int index) const;
    void SortItems();
    void PlaceCode();
    void RecordOuterExtent();
    void FollowTabOrder();

    QPointer<Te3_Edit> m_codeEdit;
    QStringList m_codes;
    bool m_french = false;
    bool m_visibleCode = true;
    int m_codeWidth = 50;
    TSortedType m_sortedType = stNone;
    bool m_driving = false;
    bool m_placing = false;
    int m_outerLeft = 0;
    int m_outerWidth = 0;
};
