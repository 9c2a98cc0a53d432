/*
 * Checks the About box: the static VersionLine formatter, how Prepare fills the caption and the
 * product and version lines from the program's own version info, and how hiding the contact labels
 * shrinks the box and moves the notice up by the labels' span. It also checks that ShowAboutBox
 * keeps the box open until Close is clicked. That click comes from a zero-delay timer, which can
 * only fire once ShowAboutBox is running.
 */
#include "FormAboutProbe.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"
#include "TFormAbout.h"
#include "VersionInfo.h"
#include "VersionResource.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

TEST(FormAboutTest, TheVersionLineNamesTheBuildOnlyWhenThereIsOne)
{
    // With a build, the build follows the version in parentheses; without one, only the version
    // follows the word, and an empty version leaves the bare prefix with its trailing space.
    EXPECT_EQ(TFormAbout::VersionLine("3.50", "0042"), "Version 3.50 (Build 0042t)");
    EXPECT_EQ(TFormAbout::VersionLine("3.50", ""), "Version 3.50");
    EXPECT_EQ(TFormAbout::VersionLine("", ""), "Version ");
}

TEST(FormAboutTest, ShowsTheProgramsOwnVersionCaptionAndProduct)
{
    QString productVersion;
    QString buildInfo;
    QString legalText;
    GetAppVersionInfo(productVersion, buildInfo, legalText);
    TFormAbout box;
    box.Prepare("About", "Ostrand Online Brenvik Tool", "The Product");
    EXPECT_EQ(box.Caption(), "About Ostrand Online Brenvik Tool");
    EXPECT_EQ(Probe(box).ProductLine()->GetCaption(), "The Product");
    // The expected line comes from the formatter applied to what GetAppVersionInfo reports, so the
    // check holds for any version the program carries.
    EXPECT_EQ(Probe(box).VersionLine()->GetCaption(), TFormAbout::VersionLine(productVersion, buildInfo));
    EXPECT_FALSE(productVersion.isEmpty()) << "the program carries its version";
    // The notice names the holder the version resource names.
    const QString holder = TVersionResource::CopyrightHolder();
    EXPECT_FALSE(holder.isEmpty());
    EXPECT_EQ(legalText, "Copyright (C) " + holder);
    EXPECT_TRUE(Probe(box).Notice()->GetCaption().startsWith(QStringLiteral("Copyright \u00A9 ") + holder + ". "))
        << Probe(box).Notice()->GetCaption().toStdString();
}

TEST(FormAboutTest, HidingTheContactBlockShrinksTheBoxByItsDesignedSpan)
{
    TFormAbout box;
    const int designedHeight = box.ClientHeight();
    const QList<Te3_Label *> block = box.ContactLabels();
    ASSERT_EQ(block.size(), 15);
    // The span runs from the topmost label's top to one past the lowest bottom, because
    // QRect::bottom() is top plus height minus 1; labels covering y 100 to 149 give bottom 150 and
    // a span of 50.
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const Te3_Label *label : block) {
        top = std::min(top, label->geometry().top());
        bottom = std::max(bottom, label->geometry().bottom() + 1);
    }
    // Read before Prepare, because Prepare is what hides the block and moves the notice up.
    const int noticeTop = Probe(box).Notice()->geometry().top();
    box.Prepare("About", "Title", "Product");
    EXPECT_EQ(box.ClientHeight(), designedHeight - (bottom - top));
    EXPECT_EQ(Probe(box).Notice()->geometry().top(), noticeTop - (bottom - top));
    for (const Te3_Label *label : block)
        EXPECT_FALSE(label->Visible()) << label->objectName().toStdString();
    // What stays shows whole inside the shrunk box.
    const QRect client(QPoint(0, 0), QSize(box.ClientWidth(), box.ClientHeight()));
    EXPECT_TRUE(client.contains(Probe(box).CloseButton()->geometry())) << "Close stays inside";
}

TEST(FormAboutTest, ShowAboutBoxShowsTheFilledBoxUntilClose)
{
    QString caption;
    // Queued with zero delay so it fires while ShowAboutBox is showing the box; it records the
    // visible box's title and clicks Close, which lets ShowAboutBox return.
    QTimer::singleShot(0, [&caption] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "FormAbout" && window->isVisible()) {
                caption = window->windowTitle();
                window->findChild<Te3_SpeedButton *>("btnClose")->Click();
            }
        }
    });
    ShowAboutBox("About", "Title", "Product");
    EXPECT_EQ(caption, "About Title");
}
