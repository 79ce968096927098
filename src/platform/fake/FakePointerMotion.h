#pragma once

#include "platform/PointerMotion.h"
#include "platform/fake/FakeScreenService.h"

namespace corvane {

// The pointer as the test moves it: at once, and told only while watched.
class FakePointerMotion final : public PointerMotion {
    Q_OBJECT
public:
    explicit FakePointerMotion(FakeScreenService& screens)
        : m_screens(screens) {}

    void setWatching(bool on) override { m_watching = on; }
    bool isWatching() const override { return m_watching; }

    void moveTo(QPointF location) {
        m_screens.setPointerLocation(location);
        if (m_watching)
            emit moved();
    }

private:
    FakeScreenService& m_screens;
    bool m_watching = false;
};

} // namespace corvane
