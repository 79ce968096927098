#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

class DockStyle;
class ScreenService;

// Unfolds folded menu-bar halves while the pointer is over the notch or the bar, and
// folds them again 0.4 s after it left. Polls the pointer every 0.08 s, and only while
// folding applies.
class MenuBarHover final : public QObject {
    Q_OBJECT
public:
    // `visiblePanelFrames` gives the frames of the menu-bar panels that are shown now.
    MenuBarHover(DockStyle& style, const ScreenService& screens, Scheduler& scheduler,
                 std::function<std::vector<QRectF>()> visiblePanelFrames,
                 QObject* parent = nullptr);
    ~MenuBarHover() override;

    // Starts or stops polling as folding applies; called after every change the shell
    // follows.
    void update();
    bool isPolling() const { return m_timer != nullptr; }

private:
    void tick();
    bool isPointerOnDock() const;

    DockStyle& m_style;
    const ScreenService& m_screens;
    Scheduler& m_scheduler;
    std::function<std::vector<QRectF>()> m_visiblePanelFrames;
    std::unique_ptr<RepeatingTimer> m_timer;
    std::optional<Scheduler::Duration> m_leftAt;
};

} // namespace corvane
