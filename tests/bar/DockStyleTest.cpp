#include "bar/DockStyle.h"

#include "platform/fake/FakeScreenService.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace corvane {
namespace {

using Action = std::function<void(DockStyle&)>;
using Stored = std::vector<std::pair<QString, QVariant>>;

const MenuBar::Geometry kNotched{660, 852, 982, 24};
const MenuBar::Geometry kFlat{720, 720, 900, 24};

// Every signal DockStyle declares, by name, so that a test can say exactly which
// ones an action fired.
class SignalLog {
public:
    explicit SignalLog(const DockStyle& style) {
        const QMetaObject& meta = DockStyle::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(method.name().toStdString(),
                                     std::make_unique<QSignalSpy>(&style, method));
        }
    }

    // Names of the signals that fired; a signal that fired more than once is listed
    // with a "×n" suffix, since one change must notify once.
    std::set<std::string> fired() const {
        std::set<std::string> names;
        for (const auto& [name, spy] : m_spies) {
            if (spy->count() == 1)
                names.insert(name);
            else if (spy->count() > 1)
                names.insert(name + " ×" + std::to_string(spy->count()));
        }
        return names;
    }

private:
    std::vector<std::pair<std::string, std::unique_ptr<QSignalSpy>>> m_spies;
};

std::string describe(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

class DockStyleTest : public ::testing::Test {
protected:
    std::unique_ptr<DockStyle> make(bool persists) {
        return std::make_unique<DockStyle>(store, screens, persists);
    }

    MemoryPreferencesStore store;
    FakeScreenService screens;
};

TEST_F(DockStyleTest, ReadsStoredChoicesAndFallsBack) {
    struct Case {
        const char* name;
        Stored stored;
        DockEdge edge = DockEdge::Top;
        bool compact = false;
        bool alwaysShowNames = false;
        bool optionShortcuts = true;
        bool barHidden = false;
        MenuBarFold fold = MenuBarFold::Never;
    };
    const std::vector<Case> cases{
        {"empty store", {}},
        {"edge left", {{"dockEdge", "left"}}, DockEdge::Left},
        {"edge bottom", {{"dockEdge", "bottom"}}, DockEdge::Bottom},
        {"unknown edge", {{"dockEdge", "sideways"}}, DockEdge::Top},
        {"edge in the wrong case", {{"dockEdge", "Left"}}, DockEdge::Top},
        {"compact", {{"dockCompact", true}}, DockEdge::Top, true},
        {"names", {{"alwaysShowGroupNames", true}}, DockEdge::Top, false, true},
        {"hidden", {{"groupBarHidden", true}}, DockEdge::Top, false, false, true, true},
        {"shortcuts off", {{"optionShortcuts", false}}, DockEdge::Top, false, false, false},
        {"shortcuts on", {{"optionShortcuts", true}}},
        {"shortcuts as the text false", {{"optionShortcuts", "false"}}},
        {"shortcuts as the text no", {{"optionShortcuts", "no"}}},
        {"hover on, no fold",
         {{"menuBarOnHover", true}},
         DockEdge::Top,
         false,
         false,
         true,
         false,
         MenuBarFold::Always},
        {"fold beats hover",
         {{"menuBarOnHover", true}, {"menuBarFold", "withNotch"}},
         DockEdge::Top,
         false,
         false,
         true,
         false,
         MenuBarFold::WithNotch},
        {"fold never beats hover",
         {{"menuBarOnHover", true}, {"menuBarFold", "never"}},
         DockEdge::Top,
         false,
         false,
         true,
         false,
         MenuBarFold::Never},
        {"unknown fold, no hover", {{"menuBarFold", "sometimes"}}},
        {"unknown fold falls back to hover",
         {{"menuBarFold", "sometimes"}, {"menuBarOnHover", true}},
         DockEdge::Top,
         false,
         false,
         true,
         false,
         MenuBarFold::Always},
        {"hover off", {{"menuBarOnHover", false}}},
    };
    for (const Case& c : cases) {
        for (const bool persists : {true, false}) {
            MemoryPreferencesStore stored;
            for (const auto& [key, value] : c.stored)
                stored.setObject(key, value);
            stored.writes.clear();
            const auto style = std::make_unique<DockStyle>(stored, screens, persists);
            SCOPED_TRACE(std::string(c.name) + (persists ? ", persisting" : ", not persisting"));
            EXPECT_EQ(style->persists(), persists);
            EXPECT_EQ(style->edge(), c.edge);
            EXPECT_EQ(style->compact(), c.compact);
            EXPECT_EQ(style->alwaysShowNames(), c.alwaysShowNames);
            EXPECT_EQ(style->optionShortcuts(), c.optionShortcuts);
            EXPECT_EQ(style->barHidden(), c.barHidden);
            EXPECT_EQ(style->menuBarFold(), c.fold);
            EXPECT_FALSE(style->menuBarRevealed());
            // Reading, the migration included, never writes or removes anything.
            EXPECT_TRUE(stored.writes.empty());
        }
    }
}

TEST_F(DockStyleTest, MeasuresTheMenuBarAtConstruction) {
    screens.setScreens({ScreenInfo{QRectF(0, 0, 1512, 982), QRectF(0, 0, 1512, 950), 32,
                                   QRectF(0, 950, 660, 32), QRectF(852, 950, 660, 32)}});
    store.setObject("menuBarFold", "withNotch");
    const auto style = make(true);
    EXPECT_EQ(style->menuBar(), (MenuBar::Geometry{660, 852, 982, 32}));
    EXPECT_TRUE(style->menuBarFolds());
    EXPECT_EQ(style->iconSize(), 26);

    // A top panel drawn over every window: the halves hang below it, as tall as it is.
    ScreenInfo covered{QRectF(0, 0, 1280, 800), QRectF(0, 0, 1280, 768)};
    covered.coveredTop = 32;
    screens.setScreens({covered});
    EXPECT_EQ(MenuBar::geometry(screens), (MenuBar::Geometry{640, 640, 768, 32}));
}

TEST_F(DockStyleTest, PersistingInstanceWritesEveryAssignmentWithItsType) {
    struct Case {
        const char* key;
        Action assign;
        QVariant written;
    };
    // Some assignments repeat the value an empty store reads as: they are written all
    // the same.
    const std::vector<Case> cases{
        {"dockEdge", [](DockStyle& s) { s.setEdge(DockEdge::Top); }, QString("top")},
        {"dockEdge", [](DockStyle& s) { s.setEdge(DockEdge::Right); }, QString("right")},
        {"dockCompact", [](DockStyle& s) { s.setCompact(true); }, true},
        {"dockCompact", [](DockStyle& s) { s.setCompact(false); }, false},
        {"alwaysShowGroupNames", [](DockStyle& s) { s.setAlwaysShowNames(true); }, true},
        {"optionShortcuts", [](DockStyle& s) { s.setOptionShortcuts(true); }, true},
        {"optionShortcuts", [](DockStyle& s) { s.setOptionShortcuts(false); }, false},
        {"groupBarHidden", [](DockStyle& s) { s.setBarHidden(false); }, false},
        {"menuBarFold", [](DockStyle& s) { s.setMenuBarFold(MenuBarFold::Never); },
         QString("never")},
        {"menuBarFold", [](DockStyle& s) { s.setMenuBarFold(MenuBarFold::WithNotch); },
         QString("withNotch")},
    };
    for (const Case& c : cases) {
        // Also when the store already holds the value: the assignment is then equal to
        // both the property and the stored value.
        for (const bool alreadyStored : {false, true}) {
            MemoryPreferencesStore stored;
            if (alreadyStored)
                stored.setObject(c.key, c.written);
            stored.writes.clear();
            DockStyle style(stored, screens, true);
            c.assign(style);
            SCOPED_TRACE(c.key + (" = " + c.written.toString().toStdString()) +
                         (alreadyStored ? ", already stored" : ""));
            EXPECT_EQ(stored.writes, std::vector<QString>{c.key});
            EXPECT_EQ(stored.object(c.key).typeId(), c.written.typeId());
            EXPECT_EQ(stored.object(c.key), c.written);
        }
    }
}

TEST_F(DockStyleTest, OnlyStoredChoicesOfAPersistingInstanceAreWritten) {
    const std::vector<Action> changes{
        [](DockStyle& s) { s.setEdge(DockEdge::Left); },
        [](DockStyle& s) { s.setCompact(true); },
        [](DockStyle& s) { s.setAlwaysShowNames(true); },
        [](DockStyle& s) { s.setOptionShortcuts(false); },
        [](DockStyle& s) { s.setBarHidden(true); },
        [](DockStyle& s) { s.setMenuBarFold(MenuBarFold::Always); },
    };
    const auto quiet = make(false);
    for (const Action& change : changes)
        change(*quiet);
    EXPECT_EQ(quiet->edge(), DockEdge::Left);
    EXPECT_EQ(quiet->menuBarFold(), MenuBarFold::Always);
    EXPECT_TRUE(store.writes.empty());

    const auto persisting = make(true);
    persisting->setMenuBarRevealed(true);
    persisting->setMenuBar(kNotched);
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(DockStyleTest, WrittenChoicesReadBack) {
    const auto style = make(true);
    style->setEdge(DockEdge::Bottom);
    style->setCompact(true);
    style->setAlwaysShowNames(true);
    style->setOptionShortcuts(false);
    style->setBarHidden(true);
    style->setMenuBarFold(MenuBarFold::WithNotch);

    const auto again = make(false);
    EXPECT_EQ(again->edge(), DockEdge::Bottom);
    EXPECT_TRUE(again->compact());
    EXPECT_TRUE(again->alwaysShowNames());
    EXPECT_FALSE(again->optionShortcuts());
    EXPECT_TRUE(again->barHidden());
    EXPECT_EQ(again->menuBarFold(), MenuBarFold::WithNotch);
}

TEST_F(DockStyleTest, FirstFoldAssignmentEndsTheMigration) {
    store.setObject("menuBarOnHover", true);
    EXPECT_EQ(make(true)->menuBarFold(), MenuBarFold::Always);

    make(true)->setMenuBarFold(MenuBarFold::Never);
    EXPECT_EQ(make(false)->menuBarFold(), MenuBarFold::Never);
    // The older key stays for older versions to read.
    EXPECT_EQ(store.object("menuBarOnHover"), QVariant(true));

    // Not persisting: the older key keeps deciding.
    MemoryPreferencesStore older;
    older.setObject("menuBarOnHover", true);
    DockStyle(older, screens, false).setMenuBarFold(MenuBarFold::Never);
    EXPECT_EQ(DockStyle(older, screens, false).menuBarFold(), MenuBarFold::Always);
}

TEST_F(DockStyleTest, NotifiesOnlyRealChanges) {
    struct Case {
        const char* name;
        Action setup;
        Action action;
        std::set<std::string> fired;
    };
    const auto none = [](DockStyle&) {};
    const std::set<std::string> allSizes{"iconSizeChanged", "pillHeightChanged",
                                         "groupSymbolSizeChanged"};
    const auto with = [](std::set<std::string> names, std::set<std::string> more) {
        names.insert(more.begin(), more.end());
        return names;
    };
    const std::vector<Case> cases{
        {"every value assigned again",
         none,
         [](DockStyle& s) {
             s.setEdge(DockEdge::Top);
             s.setCompact(false);
             s.setAlwaysShowNames(false);
             s.setOptionShortcuts(true);
             s.setBarHidden(false);
             s.setMenuBarFold(MenuBarFold::Never);
             s.setMenuBarRevealed(false);
             s.setMenuBar(kFlat);
         },
         {}},
        {"compact on bottom", [](DockStyle& s) { s.setEdge(DockEdge::Bottom); },
         [](DockStyle& s) { s.setCompact(true); },
         with(allSizes,
              {"compactChanged", "showsGroupDetailsChanged", "namesShownByDefaultChanged"})},
        {"compact on left", [](DockStyle& s) { s.setEdge(DockEdge::Left); },
         [](DockStyle& s) { s.setCompact(true); }, with(allSizes, {"compactChanged"})},
        {"compact on top", none, [](DockStyle& s) { s.setCompact(true); }, {"compactChanged"}},
        {"left to right",
         [](DockStyle& s) { s.setEdge(DockEdge::Left); },
         [](DockStyle& s) { s.setEdge(DockEdge::Right); },
         {"edgeChanged"}},
        {"top to left", none, [](DockStyle& s) { s.setEdge(DockEdge::Left); },
         with(allSizes, {"edgeChanged"})},
        {"bottom to top while folding always",
         [](DockStyle& s) {
             s.setEdge(DockEdge::Bottom);
             s.setMenuBarFold(MenuBarFold::Always);
         },
         [](DockStyle& s) { s.setEdge(DockEdge::Top); },
         with(allSizes, {"edgeChanged", "menuBarFoldsChanged", "showsGroupDetailsChanged",
                         "namesShownByDefaultChanged"})},
        {"hiding the bar while folding always",
         [](DockStyle& s) { s.setMenuBarFold(MenuBarFold::Always); },
         [](DockStyle& s) { s.setBarHidden(true); },
         {"barHiddenChanged", "menuBarFoldsChanged"}},
        {"hiding the bar without folding",
         none,
         [](DockStyle& s) { s.setBarHidden(true); },
         {"barHiddenChanged"}},
        {"fold with notch on a flat screen",
         none,
         [](DockStyle& s) { s.setMenuBarFold(MenuBarFold::WithNotch); },
         {"menuBarFoldChanged"}},
        {"a notch appears under fold with notch",
         [](DockStyle& s) { s.setMenuBarFold(MenuBarFold::WithNotch); },
         [](DockStyle& s) { s.setMenuBar(kNotched); },
         {"menuBarChanged", "menuBarFoldsChanged"}},
        {"taller menu bar on top",
         none,
         [](DockStyle& s) {
             s.setMenuBar({720, 720, 900, 37});
         },
         {"menuBarChanged", "iconSizeChanged", "pillHeightChanged"}},
        {"taller menu bar on bottom",
         [](DockStyle& s) { s.setEdge(DockEdge::Bottom); },
         [](DockStyle& s) {
             s.setMenuBar({720, 720, 900, 37});
         },
         {"menuBarChanged"}},
        {"thin menu bar gets thinner",
         [](DockStyle& s) {
             s.setMenuBar({720, 720, 900, 20});
         },
         [](DockStyle& s) {
             s.setMenuBar({720, 720, 900, 18});
         },
         {"menuBarChanged"}},
        {"revealed",
         none,
         [](DockStyle& s) { s.setMenuBarRevealed(true); },
         {"menuBarRevealedChanged"}},
        {"names",
         none,
         [](DockStyle& s) { s.setAlwaysShowNames(true); },
         {"alwaysShowNamesChanged"}},
        {"shortcuts",
         none,
         [](DockStyle& s) { s.setOptionShortcuts(false); },
         {"optionShortcutsChanged"}},
    };
    for (const Case& c : cases) {
        const auto style = make(false);
        ASSERT_EQ(style->menuBar(), kFlat);
        c.setup(*style);
        const SignalLog log(*style);
        c.action(*style);
        EXPECT_EQ(log.fired(), c.fired) << c.name << "; fired: " << describe(log.fired())
                                        << "; expected: " << describe(c.fired);
    }
}

TEST_F(DockStyleTest, SignalsCarryTheNewValue) {
    const auto style = make(false);
    QSignalSpy edge(style.get(), &DockStyle::edgeChanged);
    QSignalSpy icon(style.get(), &DockStyle::iconSizeChanged);
    QSignalSpy details(style.get(), &DockStyle::showsGroupDetailsChanged);
    QSignalSpy menuBar(style.get(), &DockStyle::menuBarChanged);
    style->setEdge(DockEdge::Bottom);
    style->setMenuBar(kNotched);
    ASSERT_EQ(edge.count(), 1);
    EXPECT_EQ(edge.at(0).at(0).value<DockEdge>(), DockEdge::Bottom);
    ASSERT_EQ(icon.count(), 1);
    EXPECT_EQ(icon.at(0).at(0).toReal(), 56);
    ASSERT_EQ(details.count(), 1);
    EXPECT_TRUE(details.at(0).at(0).toBool());
    ASSERT_EQ(menuBar.count(), 1);
    EXPECT_EQ(menuBar.at(0).at(0).value<MenuBar::Geometry>(), kNotched);
}

TEST_F(DockStyleTest, MenuBarFoldsOnlyForShownMenuBarHalves) {
    struct Case {
        DockEdge edge;
        bool barHidden;
        MenuBarFold fold;
        MenuBar::Geometry menuBar;
        bool folds;
    };
    const std::vector<Case> cases{
        {DockEdge::Top, false, MenuBarFold::Never, kNotched, false},
        {DockEdge::Top, false, MenuBarFold::WithNotch, kFlat, false},
        {DockEdge::Top, false, MenuBarFold::WithNotch, kNotched, true},
        {DockEdge::Top, false, MenuBarFold::Always, kFlat, true},
        {DockEdge::Top, true, MenuBarFold::Always, kNotched, false},
        {DockEdge::Left, false, MenuBarFold::Always, kNotched, false},
        {DockEdge::Bottom, false, MenuBarFold::WithNotch, kNotched, false},
    };
    for (const Case& c : cases) {
        const auto style = make(false);
        style->setEdge(c.edge);
        style->setBarHidden(c.barHidden);
        style->setMenuBarFold(c.fold);
        style->setMenuBar(c.menuBar);
        EXPECT_EQ(style->menuBarFolds(), c.folds)
            << rawValue(c.edge).toStdString() << (c.barHidden ? " hidden " : " shown ")
            << rawValue(c.fold).toStdString() << (c.menuBar.hasNotch() ? " notch" : " flat");
    }
}

TEST_F(DockStyleTest, SizesFollowTheEdgeAndTheMenuBar) {
    struct Case {
        DockEdge edge;
        bool compact;
        qreal menuBarHeight;
        qreal icon;
        qreal pill;
        qreal symbol;
        bool details;
    };
    const std::vector<Case> cases{
        {DockEdge::Top, false, 20, 16, 16, 13, false},
        {DockEdge::Top, false, 37, 31, 31, 13, false},
        {DockEdge::Top, true, 37, 31, 31, 13, false},
        {DockEdge::Bottom, false, 37, 56, 44, 16, true},
        {DockEdge::Bottom, true, 37, 40, 32, 14, false},
        {DockEdge::Left, false, 20, 56, 44, 16, false},
        {DockEdge::Right, true, 20, 40, 32, 14, false},
    };
    for (const Case& c : cases) {
        const auto style = make(false);
        style->setEdge(c.edge);
        style->setCompact(c.compact);
        style->setMenuBar({720, 720, 900, c.menuBarHeight});
        SCOPED_TRACE(rawValue(c.edge).toStdString() + (c.compact ? " compact " : " ") +
                     std::to_string(c.menuBarHeight));
        EXPECT_EQ(style->iconSize(), c.icon);
        EXPECT_EQ(style->pillHeight(), c.pill);
        EXPECT_EQ(style->groupSymbolSize(), c.symbol);
        EXPECT_EQ(style->showsGroupDetails(), c.details);
        EXPECT_EQ(style->namesShownByDefault(), c.details);
    }
}

} // namespace
} // namespace corvane
