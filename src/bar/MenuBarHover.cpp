#include "bar/MenuBarHover.h"

#include "bar/DockStyle.h"
#include "bar/MenuBar.h"
#include "platform/ScreenService.h"

#include <algorithm>

namespace corvane {

namespace {

using namespace std::chrono_literals;

constexpr Scheduler::Duration kPollInterval = 80ms;
constexpr Scheduler::Duration kFoldDelay = 400ms;
// While unfolded the bar reaches below the menu bar; a pointer resting just under it
// must not fold it.
constexpr qreal kRevealedMargin = 6;

} // namespace

MenuBarHover::MenuBarHover(DockStyle& style, const ScreenService& screens, Scheduler& scheduler,
                           std::function<std::vector<QRectF>()> visiblePanelFrames, QObject* parent)
    : QObject(parent)
    , m_style(style)
    , m_screens(screens)
    , m_scheduler(scheduler)
    , m_visiblePanelFrames(std::move(visiblePanelFrames)) {}

MenuBarHover::~MenuBarHover() = default;

void MenuBarHover::update() {
    if (m_style.menuBarFolds()) {
        if (!m_timer)
            m_timer = m_scheduler.repeating(kPollInterval, this, [this] { tick(); });
        return;
    }
    m_timer.reset();
    m_style.setMenuBarRevealed(false);
}

void MenuBarHover::tick() {
    if (isPointerOnDock()) {
        m_leftAt.reset();
        m_style.setMenuBarRevealed(true);
        return;
    }
    if (!m_style.menuBarRevealed())
        return;
    const Scheduler::Duration now = m_scheduler.now();
    if (m_leftAt && now - *m_leftAt >= kFoldDelay) {
        m_style.setMenuBarRevealed(false);
        m_leftAt.reset();
    } else if (!m_leftAt) {
        m_leftAt = now;
    }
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
