#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <vector>

namespace corvane {

class DockStyle;
class PointerMotion;
class ScreenService;

// Unfolds folded menu-bar halves as soon as the pointer is over the notch or the bar,
// and folds them again 0.4 s after it left. It learns of the pointer from its movements,
// and only while folding applies: a resting pointer costs nothing.
class MenuBarHover final : public QObject {
    Q_OBJECT
public:
    // `visiblePanelFrames` gives the frames of the menu-bar panels that are shown now.
    MenuBarHover(DockStyle& style, const ScreenService& screens, PointerMotion& motion,
                 Scheduler& scheduler, std::function<std::vector<QRectF>()> visiblePanelFrames,
                 QObject* parent = nullptr);
    ~MenuBarHover() override;

    // Starts or stops following the pointer as folding applies; called after every
    // change the shell follows.
    void update();
    bool isWatching() const;

private:
    // Where the pointer is now decides: unfold, or fold after the delay.
    void check();
    bool isPointerOnDock() const;

    DockStyle& m_style;
    const ScreenService& m_screens;
    PointerMotion& m_motion;
    Scheduler& m_scheduler;
    std::function<std::vector<QRectF>()> m_visiblePanelFrames;
    // Counts fold timers started; a timer whose number is no longer current was cancelled.
    quint64 m_foldTimer = 0;
    bool m_foldPending = false;
};

} // namespace corvane
