#pragma once

#include "analytics/AnalyticsSettings.h"
#include "app/AppDelegate.h"
#include "bar/DockStyle.h"
#include "model/DockModel.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeHotKeyService.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakePointerMotion.h"
#include "platform/fake/FakeScreenService.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// The shell over the in-memory platform, with groups stored as a previous run would have.
class AppDelegateFixture : public testing::Test {
protected:
    // Without groups, a first run: nothing stored yet.
    AppDelegate& makeDelegate(const std::optional<std::vector<AppGroup>>& groups,
                              std::optional<std::size_t> active = std::nullopt) {
        if (groups)
            preferences.setObject("groups", QByteArray::fromStdString(encodeGroups(*groups)));
        if (active)
            preferences.setObject("activeGroup",
                                  QString::fromStdString(groups->at(*active).id.string()));
        delegate = std::make_unique<AppDelegate>(
            Platform{workspace, catalog, accessibility, hotKeys, screens, pointerMotion,
                     preferences, scheduler, log, panels, dock, loginItem, statusMenu},
            AnalyticsSettings{});
        return *delegate;
    }

    FakeWorkspace workspace;
    FakeApplicationCatalog catalog;
    FakeAccessibility accessibility{workspace};
    FakeHotKeyService hotKeys;
    FakeScreenService screens;
    FakePointerMotion pointerMotion{screens};
    MemoryPreferencesStore preferences;
    ManualScheduler scheduler;
    RecordingSystemLog log;
    FakePanelWindows panels;
    FakeSystemDock dock;
    FakeLoginItem loginItem;
    FakeDesktopStatusMenu statusMenu;
    std::unique_ptr<AppDelegate> delegate;
};

} // namespace corvane
