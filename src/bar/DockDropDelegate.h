#pragma once

#ifndef Q_MOC_RUN
#include "core/DragItem.h"
#endif

#include <QObject>

#include <functional>

class QMimeData;
class QWidget;

namespace corvane {

class ApplicationCatalog;

// Makes a bar item a drop target for application files and plain text. Whatever is
// dropped is turned into drag items, each handed to `handle` on a later turn of the event
// loop (the drop may rebuild the bar, and with it the target).
class DockDropDelegate final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const DragItem&)>;

    // Installs itself on `target`; `context` outlives the bar's views and runs the handler.
    static void install(QWidget& target, const ApplicationCatalog& catalog, QObject& context,
                        Handler handle);

    // The items a drop carries: each application file (a desktop entry the catalog knows)
    // as an application; otherwise the text, when it decodes. Anything else is nothing.
    static std::vector<DragItem> items(const QMimeData& data, const ApplicationCatalog& catalog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DockDropDelegate(QWidget& target, const ApplicationCatalog& catalog, QObject& context,
                     Handler handle);

    const ApplicationCatalog& m_catalog;
    QObject& m_context;
    Handler m_handle;
};

} // namespace corvane
