#include "bar/DockDropDelegate.h"

#include "platform/ApplicationCatalog.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace corvane {

namespace {

// The file manager's form of an application: its desktop entry. Exact case, as the
// catalog itself only reads files named so.
constexpr QLatin1StringView kApplicationSuffix{"desktop"};

QList<QUrl> localFiles(const QMimeData& data) {
    QList<QUrl> files;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            files.push_back(url);
    }
    return files;
}

bool isAccepted(const QMimeData& data) {
    return !localFiles(data).isEmpty() || data.hasText();
}

} // namespace

void DockDropDelegate::install(QWidget& target, const ApplicationCatalog& catalog, QObject& context,
                               Handler handle) {
    target.setAcceptDrops(true);
    target.installEventFilter(new DockDropDelegate(target, catalog, context, std::move(handle)));
}

DockDropDelegate::DockDropDelegate(QWidget& target, const ApplicationCatalog& catalog,
                                   QObject& context, Handler handle)
    : QObject(&target)
    , m_catalog(catalog)
    , m_context(context)
    , m_handle(std::move(handle)) {}

std::vector<DragItem> DockDropDelegate::items(const QMimeData& data,
                                              const ApplicationCatalog& catalog) {
    std::vector<DragItem> result;
    const QList<QUrl> files = localFiles(data);
    if (!files.isEmpty()) {
        // Dropped files are only ever applications; a document, a folder or an entry the
        // catalog does not know is left alone.
        for (const QUrl& url : files) {
            const QString path = url.toLocalFile();
            if (QFileInfo(path).suffix() != kApplicationSuffix)
                continue;
            if (auto id = catalog.idForLocation(path))
                result.push_back(DragItem::app(std::move(*id)));
        }
        return result;
    }
    // Empty text is what a failed transfer leaves (the other application quit mid-drop);
    // it names nothing.
    const QString text = data.hasText() ? data.text() : QString();
    if (!text.isEmpty()) {
        if (auto item = DragItem::decode(text.toStdString()))
            result.push_back(std::move(*item));
    }
    return result;
}

bool DockDropDelegate::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!isAccepted(*drag->mimeData())) {
            drag->ignore();
            return true;
        }
        // Files from the file manager are copied into a group, bar items are moved.
        const Qt::DropAction wanted =
            localFiles(*drag->mimeData()).isEmpty() ? Qt::MoveAction : Qt::CopyAction;
        if (drag->possibleActions() & wanted)
            drag->setDropAction(wanted);
        else
            drag->acceptProposedAction();
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!isAccepted(*drop->mimeData())) {
            drop->ignore();
            return true;
        }
        for (DragItem& item : items(*drop->mimeData(), m_catalog)) {
            QMetaObject::invokeMethod(
                &m_context, [handle = m_handle, item = std::move(item)] { handle(item); },
                Qt::QueuedConnection);
        }
        // Accepted even when nothing in it could be used: the drop itself was of a kind
        // the bar takes.
        drop->accept();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace corvane
