#pragma once

#include "../model/DockModelFixture.h"
#include "bar/BarContext.h"
#include "bar/DockStyle.h"
#include "platform/fake/FakeScreenService.h"
#include "prompts/Prompts.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace corvane {

// The bar's views over the in-memory model: installed apps mail, calendar, chat, music and
// browser, and display preferences that never persist.
class BarFixture : public DockModelFixture {
protected:
    // Groups as a previous run stored them, with the first one active.
    void start(const std::vector<AppGroup>& groups, bool firstActive = true) {
        storeGroups(groups);
        if (firstActive && !groups.empty())
            preferences.setObject("activeGroup", QString::fromStdString(groups[0].id.string()));
        makeModel();
        style = std::make_unique<DockStyle>(preferences, screens, false);
        bar = std::make_unique<BarContext>(
            *model, *style, prompts, catalog,
            BarContext::Actions{[this] { ++settingsShown; }, [this] { ++quits; }});
    }

    static AppGroup group(const std::string& name, std::vector<std::string> apps = {}) {
        return AppGroup{Uuid::random(), name, std::move(apps), std::nullopt};
    }

    // Runs what the views and drops posted for later turns of the event loop.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    template <class T>
    static std::vector<T*> children(const QWidget& view) {
        std::vector<T*> found;
        for (T* child : view.findChildren<T*>()) {
            if (child->isVisibleTo(&view))
                found.push_back(child);
        }
        return found;
    }

    FakeScreenService screens;
    Prompts prompts{catalog};
    std::unique_ptr<DockStyle> style;
    std::unique_ptr<BarContext> bar;
    int settingsShown = 0;
    int quits = 0;
};

} // namespace corvane
