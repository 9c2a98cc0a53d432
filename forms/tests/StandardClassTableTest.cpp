/*
 * Checks the class table that RegisterStandardClasses fills. A second registration adds no
 * entries. Qt controls find their own entry. A class with no entry of its own falls back to the
 * QWidget entry, and a plain QObject finds none.
 */
#include "RegStringList.h"
#include "StandardClassTable.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

// Q_OBJECT gives it a staticMetaObject of its own whose superclass is QWidget's, so Find has to
// walk up the class chain to reach an entry.
class TOwnControl : public QWidget
{
    Q_OBJECT
};

} // namespace

TEST(ClassTable, StandardTableFindsTheMostSpecificEntry)
{
    RegisterStandardClasses();
    const TRegStringList &table = TRegStringList::Instance();
    const int registered = table.Count();
    // Registering again must leave the count unchanged, so tests that each register do not pile up
    // duplicate entries.
    RegisterStandardClasses();
    EXPECT_EQ(table.Count(), registered);
    EXPECT_EQ(table.Find(&QLabel::staticMetaObject)->Class, &QLabel::staticMetaObject);
    EXPECT_EQ(table.Find(&QPushButton::staticMetaObject)->Class, &QPushButton::staticMetaObject);
    EXPECT_EQ(table.Find(&QFrame::staticMetaObject)->Class, &QFrame::staticMetaObject);
    // A control registered nowhere else finds the catch-all entry.
    const TRegObj *own = table.Find(&TOwnControl::staticMetaObject);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Class, &QWidget::staticMetaObject);
    EXPECT_EQ(own->Properties, (QStringList {QStringLiteral("Caption"), QStringLiteral("Hint")}));
    // QObject lies above QWidget in the chain, so no entry matches it.
    EXPECT_EQ(table.Find(&QObject::staticMetaObject), nullptr);
}

#include "StandardClassTableTest.moc"
