#pragma once

#include "analytics/Analytics.h"
#include "model/DockModel.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane {

// A desktop with five installed applications (mail, calendar, chat, music, browser),
// Corvane itself ("corvane"), and starter candidates that include two uninstalled IDs.
class DockModelFixture : public testing::Test {
protected:
    using Kind = FakeWorkspace::Request::Kind;

    DockModelFixture() {
        for (const char* id : {"mail", "calendar", "chat", "music", "browser", "corvane"})
            catalog.install(id, QString::fromLatin1(id).toUpper() + QStringLiteral(".app"));
    }

    DockModel& makeModel() {
        analytics = std::make_unique<Analytics>(preferences, scheduler, AnalyticsSettings{});
        model = std::make_unique<DockModel>(DockModel::Services{workspace, catalog, accessibility,
                                                                preferences, scheduler, log,
                                                                *analytics, "corvane", m_starters});
        return *model;
    }

    // Stores the groups as a previous run would have.
    void storeGroups(const std::vector<AppGroup>& groups) {
        const std::string json = encodeGroups(groups);
        preferences.setObject("groups", QByteArray::fromStdString(json));
        preferences.writes.clear();
    }

    std::vector<AppGroup> storedGroups() const {
        const auto data = preferences.data("groups");
        return data ? decodeGroups(data->toStdString()).value_or(std::vector<AppGroup>{})
                    : std::vector<AppGroup>{};
    }

    // Requests of one kind, by application ID, in order.
    std::vector<std::string> requested(Kind kind) const {
        std::vector<std::string> ids;
        for (const auto& request : workspace.requests)
            if (request.kind == kind)
                ids.push_back(request.id);
        return ids;
    }

    // The applications brought forward, by their ID or by one of their windows.
    std::vector<std::string> broughtForward() const {
        std::vector<std::string> ids;
        for (const auto& request : workspace.requests)
            if (request.kind == Kind::Open || request.kind == Kind::ActivateWindow)
                ids.push_back(request.id);
        return ids;
    }

    bool visible(const RunningApp& app) const { return !workspace.isHidden(app); }

    FakeWorkspace workspace;
    FakeApplicationCatalog catalog;
    FakeAccessibility accessibility{workspace};
    MemoryPreferencesStore preferences;
    ManualScheduler scheduler;
    RecordingSystemLog log;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<DockModel> model;

private:
    const std::vector<StarterGroup> m_starters{
        {"Work", {"mail", "not-installed", "calendar", "chat"}},
        {"Personal", {"messages-missing", "music", "browser"}},
    };
};

} // namespace corvane
