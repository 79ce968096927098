#include "DockModelFixture.h"

#include <QSignalSpy>

#include <set>

namespace corvane {
namespace {

const AppGroup kWork{
    *Uuid::parse("11111111-1111-4111-8111-111111111111"), "Work", {"mail", "chat"}, std::nullopt};
const AppGroup kPersonal{*Uuid::parse("22222222-2222-4222-8222-222222222222"),
                         "Personal",
                         {"music", "gone", "browser"},
                         std::nullopt};

using DockModelStartUp = DockModelFixture;

TEST_F(DockModelStartUp, FirstRunMakesAndStoresTheInstalledStarterGroups) {
    const auto& m = makeModel();
    ASSERT_EQ(m.groups().size(), 2u);
    EXPECT_EQ(m.groups()[0].name, "Work");
    EXPECT_EQ(m.groups()[0].bundleIDs, (std::vector<std::string>{"mail", "calendar", "chat"}));
    EXPECT_EQ(m.groups()[1].name, "Personal");
    EXPECT_EQ(m.groups()[1].bundleIDs, (std::vector<std::string>{"music", "browser"}));
    EXPECT_FALSE(m.groups()[0].symbol);
    EXPECT_TRUE(m.isFirstRun());
    EXPECT_EQ(storedGroups(), m.groups());
    EXPECT_EQ(m.activeID(), m.groups()[0].id);
    EXPECT_TRUE(workspace.requests.empty()) << "start-up never switches";
}

// The onboarding ticks the starter groups' apps only while they are still Corvane's guess.
TEST_F(DockModelStartUp, TheStarterGroupsAreCorvanesGuessUntilTheFirstEdit) {
    EXPECT_TRUE(makeModel().holdsStarterGroups());
    model->rename(model->groups()[1], "Home");
    EXPECT_FALSE(model->holdsStarterGroups());
    makeModel();
    EXPECT_FALSE(model->isFirstRun());
    EXPECT_FALSE(model->holdsStarterGroups()) << "a later start's groups are the user's";

    preferences.remove("groups");
    makeModel();
    model->replaceGroups(model->groups());
    EXPECT_TRUE(model->holdsStarterGroups()) << "the same groups, the same guess";
    model->replaceGroups({model->groups()[0]});
    EXPECT_FALSE(model->holdsStarterGroups());
}

TEST_F(DockModelStartUp, AStoredEmptyListMeansNoGroups) {
    storeGroups({});
    const auto& m = makeModel();
    EXPECT_TRUE(m.groups().empty());
    EXPECT_FALSE(m.activeID());
    EXPECT_FALSE(m.isFirstRun());
    EXPECT_TRUE(preferences.writes.empty());
}

TEST_F(DockModelStartUp, AnUnreadableStoredValueIsKeptUntilTheFirstEdit) {
    for (const QVariant& unreadable :
         {QVariant(QByteArray(R"([{"id":"11111111-1111-4111-8111-111111111111","name":"W"}])")),
          QVariant(QStringLiteral("[]")), QVariant(true)}) {
        preferences.setObject("groups", unreadable);
        preferences.writes.clear();
        preferences.copies.clear();
        log.entries.clear();
        auto& m = makeModel();
        EXPECT_TRUE(m.isFirstRun());
        EXPECT_EQ(m.groups().size(), 2u);
        EXPECT_EQ(preferences.object("groups"), unreadable);
        // A copy is kept at once, and the log says where.
        EXPECT_EQ(preferences.copies, std::vector<QVariant>{unreadable});
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_TRUE(log.entries[0].message.contains("copy 1 of groups"))
            << log.entries[0].message.toStdString();

        m.rename(m.groups()[0], "Office");
        EXPECT_EQ(storedGroups(), m.groups());
    }
}

TEST_F(DockModelStartUp, ADamagedStoredLineCountsAsUnreadableNotAsAbsent) {
    const QByteArray damaged = R"(bytes:"[{"id":"1111)";
    preferences.damaged.insert("groups", damaged);
    const auto& m = makeModel();
    EXPECT_TRUE(m.isFirstRun());
    EXPECT_EQ(preferences.copies, std::vector<QVariant>{damaged});
    // Kept as its text: present, still unreadable, never the starter groups.
    EXPECT_EQ(preferences.object("groups"), QVariant(QString::fromUtf8(damaged)));
    EXPECT_TRUE(storedGroups().empty());
}

TEST_F(DockModelStartUp, GroupsSharingAnIDAreAllKeptTheLaterWithANewID) {
    const AppGroup copy{kWork.id, "Work copy", {"music"}, std::nullopt};
    storeGroups({kWork, kPersonal, copy, copy});
    preferences.setObject("activeGroup", QString::fromStdString(kWork.id.string()));
    const auto& m = makeModel();
    ASSERT_EQ(m.groups().size(), 4u);
    std::vector<Uuid> ids;
    for (const AppGroup& group : m.groups())
        ids.push_back(group.id);
    EXPECT_EQ(ids[0], kWork.id);
    EXPECT_EQ(ids[1], kPersonal.id);
    EXPECT_EQ(std::set<Uuid>(ids.begin(), ids.end()).size(), 4u);
    EXPECT_EQ(m.groups()[2].name, "Work copy");
    EXPECT_EQ(m.activeID(), kWork.id);
    EXPECT_FALSE(m.isFirstRun());
    EXPECT_EQ(storedGroups(), m.groups()) << "repaired once, not at every start";
}

TEST_F(DockModelStartUp, RestoresTheStoredActiveGroupInEitherCase) {
    storeGroups({kWork, kPersonal});
    struct Case {
        QVariant stored;
        Uuid expected;
    };
    for (const auto& c : std::vector<Case>{
             {QString::fromStdString(kPersonal.id.string()).toLower(), kPersonal.id},
             {QStringLiteral("not a uuid"), kWork.id},
             {QString::fromStdString(Uuid::random().string()), kWork.id},
             {QVariant(), kWork.id},
         }) {
        preferences.setObject("activeGroup", c.stored);
        EXPECT_EQ(makeModel().activeID(), c.expected) << c.stored.toString().toStdString();
    }
}

using DockModelState = DockModelFixture;

TEST_F(DockModelState, SignalsOnlyRealChangesButEveryEdit) {
    storeGroups({kWork, kPersonal});
    auto& m = makeModel();
    QSignalSpy groups(&m, &DockModel::groupsChanged);
    QSignalSpy active(&m, &DockModel::activeIDChanged);

    m.setGroups({kWork, kPersonal});
    m.setActiveID(kWork.id);
    EXPECT_EQ(groups.count(), 0);
    EXPECT_EQ(active.count(), 0);

    m.setActiveID(kPersonal.id);
    EXPECT_EQ(active.count(), 1);
    m.addApp("mail", kWork); // already there: nothing changes, nothing is stored
    EXPECT_EQ(groups.count(), 0);
    m.removeApp("absent", kWork); // changes nothing, but an in-place edit always signals
    EXPECT_EQ(groups.count(), 1);
}

TEST_F(DockModelState, EntriesShowInstalledAppsWithNamesIconsAndRunningFlags) {
    storeGroups({kWork, kPersonal});
    auto& m = makeModel();
    QSignalSpy running(&m, &DockModel::runningChanged);

    const auto entries = m.apps(kPersonal);
    ASSERT_EQ(entries.size(), 2u) << "an uninstalled ID stays in the group but is not shown";
    EXPECT_EQ(entries[0].id, "music");
    EXPECT_EQ(entries[0].name, "MUSIC");
    EXPECT_FALSE(entries[0].isRunning);

    const RunningApp music = workspace.launch("music");
    EXPECT_EQ(running.count(), 1);
    EXPECT_TRUE(m.apps(kPersonal)[0].isRunning);
    workspace.launch("music"); // a second instance changes nothing observable
    EXPECT_EQ(running.count(), 1);
    workspace.terminate(music);
    workspace.terminate(workspace.runningApplications()[0]);
    EXPECT_FALSE(m.apps(kPersonal)[0].isRunning);

    EXPECT_EQ(catalog.iconLoads, 2) << "one icon load per application for the whole run";
    EXPECT_TRUE(m.activeApps().size() == 2 && m.activeApps()[0].id == "mail");
}

TEST_F(DockModelState, WithNoActiveGroupThereAreNoActiveApps) {
    storeGroups({});
    EXPECT_TRUE(makeModel().activeApps().empty());
}

} // namespace
} // namespace corvane
