#pragma once

#include "platform/PanelWindows.h"

#include <vector>

namespace corvane {

// Records which windows were made panels; translucency is whatever the test says.
class FakePanelWindows final : public PanelWindows {
    Q_OBJECT
public:
    void preparePanel(QWidget& panel, Level level) override { prepared.push_back({&panel, level}); }
    bool translucencyAvailable() const override { return translucent; }
    // As when a compositor starts or stops.
    void setTranslucent(bool on) {
        translucent = on;
        emit translucencyChanged();
    }

    struct Prepared {
        QWidget* panel;
        Level level;
    };
    std::vector<Prepared> prepared;
    bool translucent = true;
};

} // namespace corvane
