#pragma once

#include "platform/PanelWindows.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace corvane {

class BarRootView;
class ScreenService;

// The panel's content: hosts one bar view and reports, on a later turn of the event
// loop, every time the view's natural size may have changed.
class SizingHostingView final : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `rootView`.
    SizingHostingView(BarRootView* rootView, QWidget* parent = nullptr);

    BarRootView& rootView() const { return *m_rootView; }
    QSize fittingSize() const;
    std::function<void()> onSizeChange;

    // The view's size is stale: reports it once, after the layout pass that found it.
    void invalidateIntrinsicContentSize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BarRootView* m_rootView;
    bool m_reportPending = false;
};

// A borderless floating panel for one piece of the bar: never focused, above ordinary
// windows on every desktop, always exactly as large as its content, and placed by the
// callback it was given whenever that size changes.
class DockPanel final : public QWidget {
    Q_OBJECT
public:
    // The panel's bottom-left corner, in Corvane's screen coordinates, for a content size.
    using Place = std::function<QPointF(const QSizeF& size)>;

    DockPanel(BarRootView* rootView, PanelWindows::Level level, Place place, PanelWindows& windows,
              const ScreenService& screens);

    SizingHostingView& hostingView() const { return *m_hostingView; }
    QPointF place(const QSizeF& size) const { return m_place(size); }

    // Sizes and places the panel, then shows it in front without activating Corvane.
    void orderFrontRegardless();
    void orderOut();
    bool isPanelVisible() const { return m_visible; }
    bool isTranslucent() const { return m_translucent; }
    // Where the panel is, in Corvane's screen coordinates.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    // Size from the content, origin from the callback.
    void rePlace();

private:
    // Makes the native window (again, when translucency comes or goes) and has the
    // platform make it a panel.
    void makeWindow();
    void applyShape();

    SizingHostingView* m_hostingView;
    Place m_place;
    PanelWindows& m_windows;
    const PanelWindows::Level m_level;
    const ScreenService& m_screens;
    bool m_translucent;
    bool m_visible = false;
    QRectF m_frame;
};

} // namespace corvane
