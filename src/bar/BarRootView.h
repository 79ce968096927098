#pragma once

// moc 6.4 cannot parse the C++20 concepts this pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "core/Uuid.h"
#endif

#include <QPainterPath>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;

namespace corvane {

class BarContext;

// A whole bar view as a panel hosts it: rebuilt from the model and the display
// preferences whenever what it shows changes, and able to say what shape it has.
class BarRootView : public QWidget {
    Q_OBJECT
public:
    explicit BarRootView(BarContext& bar, QWidget* parent = nullptr);

    // The shape the view paints, in its own coordinates: where no compositor can show
    // see-through pixels, the panel is cut to it.
    virtual QPainterPath outline() const = 0;
    // Whether the view may paint see-through pixels (a compositor shows them); otherwise
    // it paints only inside its outline, opaquely.
    void setTranslucent(bool translucent);
    bool isTranslucent() const { return m_translucent; }

    // Rebuilds at once (the bar otherwise rebuilds on the next turn of the event loop).
    void rebuildNow();
    // Asks for one rebuild on a later turn; held back while a drag from the bar runs.
    void requestRebuild();

protected:
    // What a switch to another group does to the view.
    enum class OnSwitch {
        // Its items change with the group in ways only a new build shows.
        Rebuild,
        // Its items show which group is active by themselves.
        Nothing,
        // Its items are the active group's own: each group's are built once and kept,
        // hidden, until anything but the active group changes. Switching back and forth
        // then allocates nothing.
        ShowGroupsOwn,
    };

    // Replaces the content; `content` is the fresh container to fill.
    virtual void build(QWidget& content) = 0;
    virtual OnSwitch onSwitch() const { return OnSwitch::Rebuild; }
    // The root layout that holds the content container, for margins and alignment.
    QBoxLayout& rootLayout() { return *m_rootLayout; }
    BarContext& bar() const { return m_bar; }

private:
    // Shows the active group's content: a kept one, or a new build.
    void refresh();
    void scheduleRefresh();

    BarContext& m_bar;
    QBoxLayout* m_rootLayout;
    QWidget* m_content = nullptr;
    // The group `m_content` was built for.
    std::optional<Uuid> m_contentGroup;
    // Other groups' contents, hidden (`OnSwitch::ShowGroupsOwn`).
    std::vector<std::pair<std::optional<Uuid>, QWidget*>> m_kept;
    // Something besides the active group changed: no content built so far is current.
    bool m_outdated = false;
    bool m_rebuildPending = false;
    bool m_translucent = true;
};

// A row or a column, its items centred across it: the stacks every bar view is made of.
QBoxLayout* barStack(QWidget& owner, bool vertical, int spacing);
void addCentred(QBoxLayout& stack, QWidget* item);

} // namespace corvane
