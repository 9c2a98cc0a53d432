/*
 * Checks that children of a panel, a form with a menu and a scroll box are placed by their align
 * and anchors when the container grows from 200 x 100 to 300 x 200. Each case lists its children
 * with their creation bounds and a function that gives the expected rectangle from the client
 * rectangle. The parameterised test runs every case in every container kind: it creates the panels
 * in list order, resizes, realigns and compares their geometry. Two more tests check that a hidden
 * aligned child frees its room and that a form's client area starts below its menu bar.
 */
#include "TForm.h"
#include "TMenuItem.h"
#include "Te3_MainMenu.h"
#include "Te3_Panel.h"
#include "Te3_ScrollBox.h"

#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

struct Child {
    TAlign align;
    QRect bounds;       // as created
    TAnchors anchors = DefaultAnchors;
    bool visible = true;
    // Expected rectangle after the resize, from the client rectangle; none
    // for a hidden child.
    std::function<std::optional<QRect>(const QRect &client)> expected;
};

struct LayoutCase {
    const char *name;
    std::vector<Child> children;
};

// Lets gtest show a case by its name in test names and failure messages, not as raw bytes.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

// Gives the expectation lambdas a return type of std::optional<QRect>, so a case can return either
// a rectangle or nothing.
std::optional<QRect> R(int x, int y, int w, int h)
{
    return QRect(x, y, w, h);
}

// A container kind, built at 200 x 100 and resized to 300 x 200.
struct Container {
    std::unique_ptr<QWidget> window;
    TWinControl *control;
};

// A "form" gets a menu bar with one item and is sized by its client area. Any other kind is a
// plain window holding a borderless scroll box or a bevel-less panel at 200 x 100, so the whole
// widget is client area. A name other than "form" or "scrollbox" gives a panel.
Container MakeContainer(const QString &kind)
{
    if (kind == "form") {
        auto form = std::make_unique<TForm>();
        auto *menu = new Te3_MainMenu(form.get());
        (new TMenuItem(menu))->SetCaption(QStringLiteral("&File"));
        form->SetMenu(menu);
        form->SetClientSize(200, 100);
        TWinControl *control = form.get();
        return {std::move(form), control};
    }
    auto window = std::make_unique<QWidget>();
    TWinControl *control;
    QWidget *widget;
    if (kind == "scrollbox") {
        auto *box = new Te3_ScrollBox(window.get());
        box->SetBorderStyle(bsNone);
        control = box;
        widget = box;
    } else {
        auto *panel = new Te3_Panel(window.get());
        panel->SetBevelOuter(bvNone); // its bevel would take a pixel of the client area
        control = panel;
        widget = panel;
    }
    widget->setGeometry(0, 0, 200, 100);
    return {std::move(window), control};
}

// A form is sized by its client area, so the menu bar does not take room from the 300 x 200.
void Resize(const Container &c)
{
    if (auto *form = dynamic_cast<TForm *>(c.control))
        form->SetClientSize(300, 200);
    else
        c.control->Widget()->resize(300, 200);
}

class AlignLayout : public ::testing::TestWithParam<std::tuple<const char *, LayoutCase>>
{
};

TEST_P(AlignLayout, PlacesChildrenByAlignAndAnchors)
{
    // The children are created after the container is shown at 200 x 100, so their anchors keep
    // distances to that size; the resize then adds 100 pixels each way.
    const auto &[kind, layoutCase] = GetParam();
    Container c = MakeContainer(QLatin1String(kind));
    c.window->show();
    std::vector<Te3_Panel *> panels;
    for (const Child &child : layoutCase.children) {
        auto *panel = new Te3_Panel(c.control->Widget());
        panel->SetBounds(child.bounds.x(), child.bounds.y(), child.bounds.width(), child.bounds.height());
        panel->SetAnchors(child.anchors);
        panel->SetVisible(child.visible);
        panel->SetAlign(child.align);
        panels.push_back(panel);
    }
    Resize(c);
    // Realigns explicitly, so the layout is done before any geometry is read.
    c.control->Realign();
    const QRect client = c.control->ClientWidget()->contentsRect();
    // Every expectation is written for 300 x 200; at any other size the child comparisons would
    // say nothing.
    ASSERT_EQ(client.size(), QSize(300, 200)) << kind;
    for (size_t i = 0; i < panels.size(); ++i) {
        std::optional<QRect> expected = layoutCase.children[i].expected(client);
        // A hidden child returns no rectangle and is not checked.
        if (expected) {
            EXPECT_EQ(panels[i]->geometry(), *expected)
                << kind << " " << layoutCase.name << " child " << i;
        }
    }
}

// In "every kind", the top and bottom panels take the full width; left and right fill the 200 − 20
// − 10 = 170 between them; the client panel gets x 30 and width 300 − 30 − 40 = 230. In "anchors",
// a child with no anchors moves by half the growth, 10 + 50 = 60. A right anchor moves it by the
// whole growth, 10 + 100 = 110, and opposite anchors stretch it, 50 + 100 = 150.
const LayoutCase Cases[] = {
    {"every kind",
     {{alTop, QRect(0, 0, 10, 20), DefaultAnchors, true, [](QRect) { return R(0, 0, 300, 20); }},
      {alBottom, QRect(0, 0, 10, 10), DefaultAnchors, true, [](QRect) { return R(0, 190, 300, 10); }},
      {alLeft, QRect(0, 0, 30, 10), DefaultAnchors, true, [](QRect) { return R(0, 20, 30, 170); }},
      {alRight, QRect(0, 0, 40, 10), DefaultAnchors, true, [](QRect) { return R(260, 20, 40, 170); }},
      {alClient, QRect(0, 0, 5, 5), DefaultAnchors, true, [](QRect) { return R(30, 20, 230, 170); }}}},
    {"creation order within a kind",
     {{alTop, QRect(0, 50, 10, 20), DefaultAnchors, true, [](QRect) { return R(0, 0, 300, 20); }},
      {alTop, QRect(0, 0, 10, 30), DefaultAnchors, true, [](QRect) { return R(0, 20, 300, 30); }},
      {alRight, QRect(0, 0, 10, 5), DefaultAnchors, true, [](QRect) { return R(290, 50, 10, 150); }},
      {alRight, QRect(0, 0, 20, 5), DefaultAnchors, true, [](QRect) { return R(270, 50, 20, 150); }}}},
    {"top before left whatever the creation order",
     {{alLeft, QRect(0, 0, 50, 10), DefaultAnchors, true, [](QRect) { return R(0, 20, 50, 180); }},
      {alTop, QRect(0, 0, 10, 20), DefaultAnchors, true, [](QRect) { return R(0, 0, 300, 20); }}}},
    {"hidden child takes no room",
     {{alTop, QRect(0, 0, 10, 20), DefaultAnchors, false, [](QRect) { return std::nullopt; }},
      {alClient, QRect(0, 0, 10, 20), DefaultAnchors, true, [](QRect) { return R(0, 0, 300, 200); }}}},
    {"anchors",
     {{alNone, QRect(10, 10, 50, 20), akLeft | akTop, true, [](QRect) { return R(10, 10, 50, 20); }},
      {alNone, QRect(10, 10, 50, 20), akRight | akTop, true, [](QRect) { return R(110, 10, 50, 20); }},
      {alNone, QRect(10, 10, 50, 20), akLeft | akTop | akRight, true, [](QRect) { return R(10, 10, 150, 20); }},
      {alNone, QRect(10, 10, 50, 20), akLeft | akTop | akBottom, true, [](QRect) { return R(10, 10, 50, 120); }},
      {alNone, QRect(10, 10, 50, 20), akRight | akBottom, true, [](QRect) { return R(110, 110, 50, 20); }},
      {alNone, QRect(10, 10, 50, 20), 0, true, [](QRect) { return R(60, 60, 50, 20); }}}},
};

// Three kinds times five cases make fifteen tests.
INSTANTIATE_TEST_SUITE_P(Containers, AlignLayout,
                         ::testing::Combine(::testing::Values("panel", "form", "scrollbox"),
                                            ::testing::ValuesIn(Cases)));

// Both SetVisible and Qt's show() realign the container without a call to Realign.
TEST(AlignLayoutChanges, HidingAnAlignedChildReleasesItsRoom)
{
    QWidget window;
    auto *panel = new Te3_Panel(&window);
    panel->setGeometry(0, 0, 200, 100);
    panel->SetBevelOuter(bvNone);
    auto *top = new Te3_Panel(panel);
    top->resize(10, 30);
    top->SetAlign(alTop);
    auto *client = new Te3_Panel(panel);
    client->SetAlign(alClient);
    window.show();
    EXPECT_EQ(client->geometry(), QRect(0, 30, 200, 70));
    top->SetVisible(false);
    EXPECT_EQ(client->geometry(), QRect(0, 0, 200, 100));
    top->show();
    EXPECT_EQ(client->geometry(), QRect(0, 30, 200, 70));
}

TEST(AlignLayoutChanges, FormClientAreaStartsBelowTheMenuBar)
{
    TForm form;
    auto *menu = new Te3_MainMenu(&form);
    (new TMenuItem(menu))->SetCaption(QStringLiteral("&File"));
    form.SetMenu(menu);
    auto *panel = new Te3_Panel(&form);
    panel->SetAlign(alClient);
    form.SetClientSize(300, 200);
    form.show();
    const int bar = form.MenuBar()->height();
    EXPECT_GT(bar, 0);
    // The client widget starts below the bar; the panel's rectangle is relative to the client
    // widget, so it starts at 0, 0, and the control list holds only the panel.
    EXPECT_EQ(form.ClientWidget()->geometry(), QRect(0, bar, 300, 200));
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(form.ControlList(), QList<QWidget *>({panel}));
}

} // namespace
