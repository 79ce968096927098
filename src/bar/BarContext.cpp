#include "bar/BarContext.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>

namespace corvane {

BarContext::BarContext(DockModel& model_, DockStyle& style_, const Prompts& prompts_,
                       const ApplicationCatalog& catalog_, Actions actions, QObject* parent)
    : QObject(parent)
    , model(model_)
    , style(style_)
    , prompts(prompts_)
    , catalog(catalog_)
    , m_actions(std::move(actions)) {}

void BarContext::showSettings() const {
    if (m_actions.showSettings)
        m_actions.showSettings();
}

void BarContext::quit() const {
    if (m_actions.quit)
        m_actions.quit();
}

void BarContext::later(std::function<void()> action) {
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void BarContext::drag(QWidget* source, const QString& text, const QPixmap& image) {
    auto* mime = new QMimeData;
    mime->setText(text);
    // Owned by the source, as Qt requires; the source outlives the drag because the bar
    // holds its rebuilds until the drag has ended.
    auto* drag = new QDrag(source);
    drag->setMimeData(mime);
    if (!image.isNull()) {
        drag->setPixmap(image);
        drag->setHotSpot(QPoint(image.width(), image.height()) / 2 / image.devicePixelRatio());
    }
    m_dragging = true;
    // A bar item dropped on another reorders (move); other applications may only copy.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_dragging = false;
    emit dragEnded();
}

} // namespace corvane
