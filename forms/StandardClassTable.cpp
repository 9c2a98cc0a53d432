/*
 * Registers each standard Qt widget's meta-object, together with the names of its properties, in
 * the process-wide TRegStringList. The table is filled once per process. RegisterStandardClasses
 * guards registerAll with a function-local static, so the first caller fills the table and every
 * later call returns at once.
 */
#include "StandardClassTable.h"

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

namespace {

// The standard widgets stand for the class library's classes of the same
// role; QWidget catches every other control. The table keeps a class before
// its ancestors whatever the order of registration.
void registerAll(TRegStringList &table)
{
    // Most classes share the caption-and-hint pair. Only the memo, list, combo box, tables, scroll
    // area and file dialog name their own lists.
    const QStringList captionHint = {QStringLiteral("Caption"), QStringLiteral("Hint")};
    table.Register(&TForm::staticMetaObject, captionHint);
    table.Register(&TMenuItem::staticMetaObject, captionHint);
    table.Register(&QLabel::staticMetaObject, captionHint);
    table.Register(&QPlainTextEdit::staticMetaObject, {QStringLiteral("Hint"), QStringLiteral("Lines")});
    table.Register(&QPushButton::staticMetaObject, captionHint);
    table.Register(&QCheckBox::staticMetaObject, captionHint);
    table.Register(&QRadioButton::staticMetaObject, captionHint);
    table.Register(&QListWidget::staticMetaObject, {QStringLiteral("Items"), QStringLiteral("Hint")});
    table.Register(&QComboBox::staticMetaObject,
                   {QStringLiteral("Caption"), QStringLiteral("Hint"), QStringLiteral("Items")});
    table.Register(&QGroupBox::staticMetaObject, captionHint);
    table.Register(&QFrame::staticMetaObject, captionHint);
    table.Register(&QToolButton::staticMetaObject, captionHint);
    table.Register(&QTableWidget::staticMetaObject, {QStringLiteral("Hint")});
    table.Register(&QTableView::staticMetaObject, {QStringLiteral("Hint")});
    table.Register(&QScrollArea::staticMetaObject, {QStringLiteral("Hint")});
    table.Register(&QFileDialog::staticMetaObject,
                   {QStringLiteral("Hint"), QStringLiteral("Title"), QStringLiteral("Filter")});
    table.Register(&QWidget::staticMetaObject, captionHint);
}

} // namespace

void RegisterStandardClasses()
{
    // A static's initializer runs exactly once, even when several threads call at the same time.
    // Later callers only read the flag.
    static const bool registered = [] {
        registerAll(TRegStringList::Instance());
        return true;
    }();
    (void)registered;
}
