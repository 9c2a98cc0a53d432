#include "TForm.h"
#include "TMenu.h"
#include "TMenuItem.h"

#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A plain control on a form, as a label or an edit would be.
class TPlainControl : public QWidget, public TControl
{
public:
    explicit TPlainControl(QWidget *parent) : QWidget(ClientOf(parent)), TControl(this, parent, true) {}
};

} // namespace

TEST(PopupMenu, TheControlThatOpensTheMenuBecomesItsPopupComponent)
{
    TForm form;
    auto *menu = new TPopupMenu(&form);
    auto *item = new TMenuItem(menu);
    item->SetCaption(QStringLiteral("Copy"));
    auto *first = new TPlainControl(&form);
    auto *second = new TPlainControl(&form);
    first->SetPopupMenu(menu);
    second->SetPopupMenu(menu);
    form.endLoad();
    EXPECT_EQ(menu->PopupComponent(), nullptr);

    QObject *shownFor = nullptr;
    for (TPlainControl *control : {second, first}) {
        // The menu runs until it closes: close it once it is up.
        QTimer::singleShot(0, menu->Menu(), [menu, &shownFor] {
            shownFor = menu->PopupComponent();
            menu->Menu()->close();
        });
        emit control->customContextMenuRequested(QPoint(1, 1));
        EXPECT_EQ(shownFor, control);
        EXPECT_EQ(menu->PopupComponent(), control);
    }
}
