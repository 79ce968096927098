#include "app/StatusMenu.h"

#include "AppDelegateFixture.h"
#include "app/StatusIcon.h"

#include <QMenu>

namespace corvane {
namespace {

class StatusMenuTest : public AppDelegateFixture {
protected:
    // `count` groups named G1, G2, …, the one at `active` (0-based) active.
    void launch(int count, int active) {
        std::vector<AppGroup> groups;
        for (int i = 0; i < count; ++i)
            groups.push_back({Uuid::random(), "G" + std::to_string(i + 1), {}, std::nullopt});
        makeDelegate(groups, active >= 0 ? std::optional(std::size_t(active)) : std::nullopt);
    }
    // Each item as "title|shortcut|checked", separators as "-".
    std::vector<std::string> items() {
        QMenu menu;
        StatusMenu::rebuild(menu, delegate->model(), delegate->style(), actions);
        std::vector<std::string> result;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                result.push_back("-");
                continue;
            }
            std::string text = action->text().toStdString();
            if (!action->shortcut().isEmpty())
                text += "|" + action->shortcut().toString().toStdString();
            if (action->isChecked())
                text += "|on";
            result.push_back(text);
        }
        return result;
    }

    StatusMenu::Actions actions;
};

using Items = std::vector<std::string>;
const Items kFixed{"New Group…",         "-", "Settings…|Ctrl+,",
                   "Check for Updates…", "-", "Quit Corvane"};

Items with(Items groups) {
    groups.insert(groups.end(), kFixed.begin(), kFixed.end());
    return groups;
}

TEST_F(StatusMenuTest, ListsTheGroupsWithTheActiveOneCheckedAndTheirShortcuts) {
    launch(3, 1);
    EXPECT_EQ(items(), with({"G1|Alt+1", "G2|Alt+2|on", "G3|Alt+3"}));

    delegate->style().setOptionShortcuts(false);
    EXPECT_EQ(items(), with({"G1", "G2|on", "G3"}));
}

TEST_F(StatusMenuTest, OnlyTheFirstNineGroupsHaveShortcuts) {
    launch(12, 0);
    const Items menu = items();
    EXPECT_EQ(menu[8], "G9|Alt+9");
    EXPECT_EQ(menu[9], "G10");
    EXPECT_EQ(menu[11], "G12");
    EXPECT_EQ(menu[12], "New Group…");
}

TEST_F(StatusMenuTest, WithoutGroupsItStartsWithNewGroup) {
    launch(0, -1);
    EXPECT_EQ(items(), kFixed);
}

// Preferences that cannot be written (a full disk, a read-only folder): the menu says so
// first, for as long as it lasts.
TEST_F(StatusMenuTest, SaysSoWhileChangesCannotBeSaved) {
    launch(1, 0);
    preferences.failSaves = true;
    EXPECT_EQ(items(), with({"Changes cannot be saved: the log says why", "-", "G1|Alt+1|on"}));
    preferences.failSaves = false;
    EXPECT_EQ(items(), with({"G1|Alt+1|on"}));
}

TEST_F(StatusMenuTest, ItemsRunTheirActions) {
    launch(2, 0);
    std::string ran;
    actions = {[&] { ran += "new "; }, [&] { ran += "settings "; }, [&] { ran += "updates "; },
               [&] { ran += "quit"; }};
    QMenu menu;
    StatusMenu::rebuild(menu, delegate->model(), delegate->style(), actions);
    menu.actions()[1]->trigger();
    EXPECT_EQ(delegate->model().activeGroup()->name, "G2");
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && !action->isCheckable())
            action->trigger();
    EXPECT_EQ(ran, "new settings updates quit");
}

// With no tray (stock GNOME), the desktop draws the same menu: it follows the groups and
// the active one, and a choice in it does what the item does, unless it came from a menu
// replaced meanwhile (the desktop's side drops those; positions are the newest menu's).
TEST_F(StatusMenuTest, WithoutATrayTheDesktopShowsTheSameMenu) {
    launch(2, 0);
    delegate->applicationDidFinishLaunching();
    scheduler.runDue();
    const auto texts = [&] {
        std::vector<std::string> result;
        for (const DesktopStatusMenu::Item& item : statusMenu.shown.back())
            result.push_back(
                item.text.isEmpty() ? "-" : item.text.toStdString() + (item.checked ? "|on" : ""));
        return result;
    };
    ASSERT_EQ(statusMenu.shown.size(), 1u);
    EXPECT_EQ(texts(), (Items{"G1|on", "G2", "New Group…", "-", "Settings…", "Check for Updates…",
                              "-", "Quit Corvane"}));
    EXPECT_TRUE(statusMenu.shown.back()[0].checkable);
    EXPECT_FALSE(statusMenu.shown.back()[2].checkable);

    statusMenu.choose(1);
    EXPECT_EQ(delegate->model().activeGroup()->name, "G2");
    delegate->model().rename(delegate->model().groups()[0], "Mail");
    scheduler.runDue();
    ASSERT_EQ(statusMenu.shown.size(), 2u) << "one menu for the changes of one turn";
    EXPECT_EQ(texts()[0], "Mail");
    EXPECT_EQ(texts()[1], "G2|on");
    statusMenu.choose(99);
    statusMenu.choose(-1);
    EXPECT_EQ(delegate->model().activeGroup()->name, "G2");
}

TEST(StatusIcon, DrawsTheScreenWithTheNotchAndBothHalves) {
    const QImage image = StatusIcon::notch(4);
    const auto ink = [&](qreal x, qreal y) {
        return qAlpha(image.pixel(int(x * 4), int(y * 4))) > 128;
    };
    struct Spot {
        const char* what;
        qreal x, y;
        bool inked;
    };
    for (const auto& spot :
         {Spot{"outline, left side", 1.25, 10, true}, Spot{"outline, bottom", 9, 14.25, true},
          Spot{"notch", 9, 4.5, true}, Spot{"groups half", 4.25, 6, true},
          Spot{"first app dot", 13, 6, true}, Spot{"second app dot", 15, 6, true},
          Spot{"inside the screen", 9, 10, false}, Spot{"above the screen", 9, 1, false},
          Spot{"between notch and dots", 11.9, 6, false}}) {
        EXPECT_EQ(ink(spot.x, spot.y), spot.inked) << spot.what;
    }
}

// The icon is drawn in the colour it is given, the desktop theme's text colour: white
// on a dark panel, readable there as black is on a light one.
TEST(StatusIcon, EveryEdgesIconIsDrawnInTheInkGiven) {
    for (const DockEdge edge : allDockEdges) {
        for (const QColor ink : {QColor(Qt::black), QColor(Qt::white)}) {
            const QImage drawing = StatusIcon::image(edge, ink)
                                       .pixmap(QSize(36, 36))
                                       .toImage()
                                       .convertToFormat(QImage::Format_ARGB32);
            ASSERT_FALSE(drawing.isNull());
            int inked = 0, other = 0;
            for (int y = 0; y < drawing.height(); ++y)
                for (int x = 0; x < drawing.width(); ++x) {
                    const QRgb pixel = drawing.pixel(x, y);
                    if (qAlpha(pixel) < 200)
                        continue;
                    (QColor(pixel).rgb() == ink.rgb() ? inked : other)++;
                }
            EXPECT_GT(inked, 20) << rawValue(edge).toStdString();
            EXPECT_EQ(other, 0) << rawValue(edge).toStdString();
        }
    }
}

} // namespace
} // namespace corvane
