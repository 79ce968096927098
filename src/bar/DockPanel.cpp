#include "bar/DockPanel.h"

#include "bar/BarRootView.h"
#include "platform/ScreenService.h"

#include <QEvent>
#include <QPointer>
#include <QRegion>

namespace corvane {

SizingHostingView::SizingHostingView(BarRootView* rootView, QWidget* parent)
    : QWidget(parent)
    , m_rootView(rootView) {
    m_rootView->setParent(this);
    m_rootView->move(0, 0);
    m_rootView->installEventFilter(this);
}

QSize SizingHostingView::fittingSize() const {
    return m_rootView->sizeHint().expandedTo(QSize(0, 0));
}

bool SizingHostingView::eventFilter(QObject* watched, QEvent* event) {
    // A bar view's layout asks to be redone whenever its content changed.
    if (watched == m_rootView &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        invalidateIntrinsicContentSize();
    return QWidget::eventFilter(watched, event);
}

void SizingHostingView::invalidateIntrinsicContentSize() {
    if (m_reportPending)
        return;
    m_reportPending = true;
    // Never inside the layout pass that found the change: the panel moves afterwards.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reportPending = false;
            if (onSizeChange)
                onSizeChange();
        },
        Qt::QueuedConnection);
}

DockPanel::DockPanel(BarRootView* rootView, PanelWindows::Level level, Place place,
                     PanelWindows& windows, const ScreenService& screens)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , m_hostingView(new SizingHostingView(rootView, this))
    , m_place(std::move(place))
    , m_windows(windows)
    , m_level(level)
    , m_screens(screens)
    , m_translucent(windows.translucencyAvailable()) {
    // Clicking the bar must leave the user's window focused and Corvane inactive.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    // Never active, the bar would show no tooltips: Qt shows them only in active windows
    // unless asked. At the top they are how a group's name is learnt.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    makeWindow();

    // Holds the panel weakly: nothing happens once it is gone.
    m_hostingView->onSizeChange = [panel = QPointer<DockPanel>(this)] {
        if (panel)
            panel->rePlace();
    };
    connect(&windows, &PanelWindows::translucencyChanged, this, [this] {
        const bool translucent = m_windows.translucencyAvailable();
        if (translucent == m_translucent)
            return;
        m_translucent = translucent;
        // A window's visual is fixed when it is made: a new one is needed.
        hide();
        destroy();
        makeWindow();
        if (m_visible)
            orderFrontRegardless();
    });
}

void DockPanel::makeWindow() {
    // Chosen before the native window exists: the window's visual depends on it.
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    if (m_translucent)
        clearMask();
    m_hostingView->rootView().setTranslucent(m_translucent);
    create();
    winId();
    m_windows.preparePanel(*this, m_level);
}

void DockPanel::rePlace() {
    const QSizeF size = m_hostingView->fittingSize();
    setFrame(QRectF(m_place(size), size));
}

void DockPanel::setFrame(const QRectF& frame) {
    m_frame = frame;
    const QRect native = m_screens.toNative(frame);
    m_hostingView->setGeometry(QRect(QPoint(0, 0), native.size()));
    m_hostingView->rootView().setGeometry(QRect(QPoint(0, 0), native.size()));
    if (!m_visible)
        return;
    // A window system has no empty windows: an empty panel (the folded apps half) keeps
    // its frame but shows nothing.
    if (native.isEmpty()) {
        hide();
        return;
    }
    setGeometry(native);
    // Shaped before it is mapped, so the corners never show unshaped, not even once.
    applyShape();
    if (isHidden())
        show();
    repaint();
}

void DockPanel::orderFrontRegardless() {
    m_visible = true;
    rePlace();
    raise();
}

void DockPanel::orderOut() {
    m_visible = false;
    hide();
}

void DockPanel::applyShape() {
    // Without a compositor the see-through corners and margins would come out black:
    // the window is cut to the view's shape instead (which also lets clicks there through).
    if (m_translucent)
        return;
    setMask(QRegion(m_hostingView->rootView().outline().toFillPolygon().toPolygon()));
}

} // namespace corvane
