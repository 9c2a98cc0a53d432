#include "RegStringList.h"

#include "TForm.h"
#include "TMenuItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

TRegStringList &TRegStringList::Instance()
{
    // The standard widgets stand for the class library's classes of the same
    // role; QWidget, registered last, catches every other control.
    static TRegStringList table = [] {
        TRegStringList made;
        const QStringList captionHint = {QStringLiteral("Caption"), QStringLiteral("Hint")};
        made.Register(&TForm::staticMetaObject, captionHint);
        made.Register(&TMenuItem::staticMetaObject, captionHint);
        made.Register(&QLabel::staticMetaObject, captionHint);
        made.Register(&QPlainTextEdit::staticMetaObject, {QStringLiteral("Hint"), QStringLiteral("Lines")});
        made.Register(&QPushButton::staticMetaObject, captionHint);
        made.Register(&QCheckBox::staticMetaObject, captionHint);
        made.Register(&QRadioButton::staticMetaObject, captionHint);
        made.Register(&QListWidget::staticMetaObject, {QStringLiteral("Items"), QStringLiteral("Hint")});
        made.Register(&QComboBox::staticMetaObject,
                      {QStringLiteral("Caption"), QStringLiteral("Hint"), QStringLiteral("Items")});
        made.Register(&QGroupBox::staticMetaObject, captionHint);
        made.Register(&QFrame::staticMetaObject, captionHint);
        made.Register(&QToolButton::staticMetaObject, captionHint);
        made.Register(&QTableWidget::staticMetaObject, {QStringLiteral("Hint")});
        made.Register(&QTableView::staticMetaObject, {QStringLiteral("Hint")});
        made.Register(&QScrollArea::staticMetaObject, {QStringLiteral("Hint")});
        made.Register(&QFileDialog::staticMetaObject,
                      {QStringLiteral("Hint"), QStringLiteral("Title"), QStringLiteral("Filter")});
        made.Register(&QWidget::staticMetaObject, captionHint);
        return made;
    }();
    return table;
}

void TRegStringList::Register(const QMetaObject *cls, const QStringList &properties)
{
    for (const QMetaObject *ancestor = cls; ancestor; ancestor = ancestor->superClass()) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const TRegObj &entry) { return entry.Class == ancestor; });
        if (found == m_entries.end())
            continue;
        if (ancestor == cls)
            found->Properties = properties;
        else
            m_entries.insert(found, TRegObj {cls, properties});
        return;
    }
    m_entries.push_back(TRegObj {cls, properties});
}

const TRegObj *TRegStringList::Find(const QMetaObject *cls) const
{
    for (const TRegObj &entry : m_entries) {
        if (cls->inherits(entry.Class))
            return &entry;
    }
    return nullptr;
}
