#pragma once

#include <QPainterPath>
#include <QWidget>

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
    // Replaces the content; `content` is the fresh container to fill.
    virtual void build(QWidget& content) = 0;
    // Whether a switch to another group changes what the view holds; group pills show
    // which group is active by themselves.
    virtual bool rebuildsOnSwitch() const { return true; }
    // The root layout that holds the content container, for margins and alignment.
    QBoxLayout& rootLayout() { return *m_rootLayout; }
    BarContext& bar() const { return m_bar; }

private:
    BarContext& m_bar;
    QBoxLayout* m_rootLayout;
    QWidget* m_content = nullptr;
    bool m_rebuildPending = false;
    bool m_translucent = true;
};

// A row or a column, its items centred across it: the stacks every bar view is made of.
QBoxLayout* barStack(QWidget& owner, bool vertical, int spacing);
void addCentred(QBoxLayout& stack, QWidget* item);

} // namespace corvane
