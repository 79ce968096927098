#include "bar/MenuBarHover.h"

#include "bar/DockStyle.h"
#include "bar/MenuBar.h"
#include "platform/PointerMotion.h"
#include "platform/ScreenService.h"

#include <algorithm>

namespace corvane {

namespace {

using namespace std::chrono_literals;

constexpr Scheduler::Duration kFoldDelay = 400ms;
// While unfolded the bar reaches below the menu bar; a pointer resting just under it
// must not fold it.
constexpr qreal kRevealedMargin = 6;

} // namespace

MenuBarHover::MenuBarHover(DockStyle& style, const ScreenService& screens, PointerMotion& motion,
                           Scheduler& scheduler,
                           std::function<std::vector<QRectF>()> visiblePanelFrames, QObject* parent)
    : QObject(parent)
    , m_style(style)
    , m_screens(screens)
    , m_motion(motion)
    , m_scheduler(scheduler)
    , m_visiblePanelFrames(std::move(visiblePanelFrames)) {
    connect(&motion, &PointerMotion::moved, this, [this] {
        if (m_style.menuBarFolds())
            check();
    });
}

MenuBarHover::~MenuBarHover() {
    m_motion.setWatching(false);
}

bool MenuBarHover::isWatching() const {
    return m_motion.isWatching();
}

void MenuBarHover::update() {
    const bool folds = m_style.menuBarFolds();
    m_motion.setWatching(folds);
    if (folds) {
        // The pointer may be on the bar already, and stay there without moving.
        check();
        return;
    }
    ++m_foldTimer;
    m_foldPending = false;
    m_style.setMenuBarRevealed(false);
}

void MenuBarHover::check() {
    if (isPointerOnDock()) {
        ++m_foldTimer;
        m_foldPending = false;
        m_style.setMenuBarRevealed(true);
        return;
    }
    if (!m_style.menuBarRevealed() || m_foldPending)
        return;
    m_foldPending = true;
    const quint64 timer = ++m_foldTimer;
    m_scheduler.after(kFoldDelay, this, [this, timer] {
        if (timer != m_foldTimer)
            return;
        m_foldPending = false;
        // A pointer that came back moved, and that cancelled this timer; but a changed
        // screen may have put the bar under a pointer that rests.
        if (!isPointerOnDock())
            m_style.setMenuBarRevealed(false);
    });
}

bool MenuBarHover::isPointerOnDock() const {
    const MenuBar::Geometry menuBar = MenuBar::geometry(m_screens);
    qreal minX = menuBar.notchMinX;
    qreal maxX = menuBar.notchMinX + std::max<qreal>(1, menuBar.notchMaxX - menuBar.notchMinX);
    for (const QRectF& frame :
         m_visiblePanelFrames ? m_visiblePanelFrames() : std::vector<QRectF>{}) {
        minX = std::min(minX, frame.left());
        maxX = std::max(maxX, frame.right());
    }
    const QPointF pointer = m_screens.pointerLocation();
    const qreal bottom =
        menuBar.top - menuBar.height - (m_style.menuBarRevealed() ? kRevealedMargin : 0);
    return bottom <= pointer.y() && pointer.y() <= menuBar.top && minX <= pointer.x() &&
           pointer.x() <= maxX;
}

} // namespace corvane
