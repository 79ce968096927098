#include "DockModelFixture.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

const Uuid kA = *Uuid::parse("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA");
const Uuid kB = *Uuid::parse("BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB");
const Uuid kC = *Uuid::parse("CCCCCCCC-CCCC-4CCC-8CCC-CCCCCCCCCCCC");

AppGroup group(const Uuid& id, std::vector<std::string> apps = {}) {
    return AppGroup{id, id == kA ? "A" : id == kB ? "B" : "C", std::move(apps), std::nullopt};
}

class DockModelEdit : public DockModelFixture {
protected:
    DockModel& start(std::vector<AppGroup> groups, std::optional<Uuid> active = kA) {
        storeGroups(groups);
        if (active)
            preferences.setObject("activeGroup", QString::fromStdString(active->string()));
        makeModel();
        preferences.writes.clear();
        return *model;
    }
    std::vector<Uuid> order() const {
        std::vector<Uuid> ids;
        for (const auto& g : model->groups())
            ids.push_back(g.id);
        return ids;
    }
    std::vector<std::string> appsOf(const Uuid& id) const {
        for (const auto& g : model->groups())
            if (g.id == id)
                return g.bundleIDs;
        return {};
    }
    // Every edit stores the whole list at once.
    void expectStored() {
        EXPECT_EQ(storedGroups(), model->groups());
        EXPECT_FALSE(preferences.writes.empty());
    }
};

TEST_F(DockModelEdit, AddGroupAppendsAnEmptyGroupOrNothing) {
    auto& m = start({group(kA, {"mail"})});
    EXPECT_FALSE(m.addGroup(false, [] { return std::nullopt; }));
    EXPECT_TRUE(preferences.writes.empty());

    const auto id = m.addGroup(false, [] { return std::optional<std::string>("Reading"); });
    ASSERT_TRUE(id);
    EXPECT_EQ(m.groups().back(), (AppGroup{*id, "Reading", {}, std::nullopt}));
    EXPECT_EQ(m.activeID(), kA);
    expectStored();

    const RunningApp mail = workspace.launch("mail");
    const auto selected = m.addGroup(true, [] { return std::optional<std::string>(""); });
    EXPECT_EQ(m.activeID(), selected);
    scheduler.advance(1s);
    EXPECT_TRUE(workspace.isHidden(mail)) << "switching to an empty group hides everything";
}

TEST_F(DockModelEdit, DeletingMovesTheActiveGroupWithoutSwitching) {
    auto& m = start({group(kA), group(kB), group(kC)});
    workspace.launch("mail");
    m.deleteGroup(group(kC));
    EXPECT_EQ(m.activeID(), kA);
    m.deleteGroup(m.groups()[0]); // a record of the list itself
    EXPECT_EQ(m.activeID(), kB);
    EXPECT_EQ(preferences.string("activeGroup"), QString::fromStdString(kA.string()))
        << "not rewritten: the next start falls back to the first group anyway";
    m.deleteGroup(group(kB));
    EXPECT_TRUE(m.groups().empty());
    EXPECT_FALSE(m.activeID());
    expectStored();
    scheduler.advance(1s);
    EXPECT_TRUE(workspace.requests.empty());
}

TEST_F(DockModelEdit, ReordersGroups) {
    struct Case {
        std::function<void(DockModel&)> edit;
        std::vector<Uuid> expected;
    };
    for (const auto& c : std::vector<Case>{
             {[](DockModel& m) { m.moveGroup(kC, kA); }, {kC, kA, kB}},
             {[](DockModel& m) { m.moveGroup(kA, kC); }, {kB, kA, kC}},
             {[](DockModel& m) { m.moveGroup(kA, kA); }, {kA, kB, kC}},
             {[](DockModel& m) {
                  m.reorderGroups({kC, kA});
              },
              {kC, kA, kB}},
             {[](DockModel& m) {
                  m.reorderGroups({Uuid::random(), kB});
              },
              {kB, kA, kC}},
         }) {
        c.edit(start({group(kA), group(kB), group(kC)}));
        EXPECT_EQ(order(), c.expected);
        expectStored(); // also when nothing moved
    }
}

TEST_F(DockModelEdit, EditsApplicationLists) {
    using Ids = std::vector<std::string>;
    struct Case {
        const char* what;
        Ids before;
        std::function<void(DockModel&)> edit;
        Ids after;
    };
    for (const auto& c : std::vector<Case>{
             {"addApps skips repeats",
              {"A", "X"},
              [](DockModel& m) {
                  m.addApps({"X", "Y", "X"});
              },
              {"A", "X", "Y"}},
             {"addApp appends", {"A"}, [](DockModel& m) { m.addApp("B", group(kA)); }, {"A", "B"}},
             {"removeApp removes every copy",
              {"A", "B", "A"},
              [](DockModel& m) { m.removeApp("A", group(kA)); },
              {"B"}},
             {"setApps keeps unlisted ones at the end",
              {"A", "B", "C", "D"},
              [](DockModel& m) {
                  m.setApps({"C", "A"}, group(kA));
              },
              {"C", "A", "B", "D"}},
             {"moveApp adds a newcomer before the target",
              {"A", "B"},
              [](DockModel& m) { m.moveApp("Z", "A"); },
              {"Z", "A", "B"}},
             {"moveApp before a missing target appends",
              {"A", "B"},
              [](DockModel& m) { m.moveApp("Z", "Q"); },
              {"A", "B", "Z"}},
             {"moveApp reorders",
              {"A", "B", "C"},
              [](DockModel& m) { m.moveApp("C", "A"); },
              {"C", "A", "B"}},
         }) {
        c.edit(start({group(kA, c.before), group(kB, {"A"})}));
        EXPECT_EQ(appsOf(kA), c.after) << c.what;
        EXPECT_EQ(appsOf(kB), Ids{"A"}) << c.what;
        expectStored();
    }
}

TEST_F(DockModelEdit, EditsOfUnknownGroupsOrADuplicateAppStoreNothing) {
    auto& m = start({group(kA, {"A"})});
    const AppGroup stranger = group(kB);
    m.rename(stranger, "x");
    m.setSymbol("star", stranger);
    m.addApp("B", stranger);
    m.removeApp("A", stranger);
    m.setApps({"A"}, stranger);
    m.addApp("A", group(kA));
    EXPECT_TRUE(preferences.writes.empty());

    m.rename(AppGroup{kA, "stale copy", {}, "old"}, "  Renamed ");
    m.setSymbol("star", group(kA));
    EXPECT_EQ(m.groups()[0], (AppGroup{kA, "  Renamed ", {"A"}, "star"}));
    m.setSymbol(std::nullopt, group(kA));
    EXPECT_EQ(m.groups()[0].displaySymbol(), "r.square");
}

TEST_F(DockModelEdit, WithoutAnActiveGroupAppEditsOfItDoNothing) {
    auto& m = start({}, std::nullopt);
    m.addApps({"A"});
    m.moveApp("A", "B");
    EXPECT_TRUE(preferences.writes.empty());
}

TEST_F(DockModelEdit, ReplaceGroupsSetsTheFirstActiveWithoutSwitching) {
    auto& m = start({group(kA)});
    workspace.launch("mail");
    m.replaceGroups({group(kC, {"mail"}), group(kB)});
    EXPECT_EQ(m.activeID(), kC);
    EXPECT_EQ(preferences.string("activeGroup"), QString::fromStdString(kC.string()));
    expectStored();

    m.replaceGroups({});
    EXPECT_FALSE(m.activeID());
    EXPECT_FALSE(preferences.contains("activeGroup"));
    expectStored();
    scheduler.advance(1s);
    EXPECT_TRUE(workspace.requests.empty());
}

} // namespace
} // namespace corvane
