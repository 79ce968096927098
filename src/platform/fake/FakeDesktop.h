#pragma once

#include "platform/DesktopStatusMenu.h"
#include "platform/LoginItem.h"
#include "platform/SystemDock.h"

namespace corvane {

// A dock that is there or not, and remembers whether it was tucked away.
class FakeSystemDock final : public SystemDock {
public:
    bool available = true;
    bool tucked = false;
    int calls = 0;

    bool isAvailable() override { return available; }
    bool isTuckedAway() override { return tucked; }
    void tuckAway() override {
        ++calls;
        tucked = true;
    }
    void restore() override {
        ++calls;
        tucked = false;
    }
};

// A login item whose writes succeed, or fail with `failure`; `approvalNeeded` turns a
// successful registration into one waiting for the user.
class FakeLoginItem final : public LoginItem {
public:
    Status current = Status::NotRegistered;
    std::optional<QString> failure;
    bool approvalNeeded = false;

    Status status() const override { return current; }
    std::optional<QString> setEnabled(bool enabled) override {
        if (failure)
            return failure;
        current = !enabled         ? Status::NotRegistered
                  : approvalNeeded ? Status::RequiresApproval
                                   : Status::Enabled;
        return std::nullopt;
    }
};

// Records the menus shown; choose() is the user picking an item.
class FakeDesktopStatusMenu final : public DesktopStatusMenu {
public:
    void show(const std::vector<Item>& items) override { shown.push_back(items); }
    void choose(int index) { emit chosen(index); }

    std::vector<std::vector<Item>> shown;
};

} // namespace corvane
