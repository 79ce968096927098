// A stand-in for a file manager: a small window that, when pressed, drags the file named
// on its command line to wherever the pointer lets go, as other applications do.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

class Source final : public QWidget {
public:
    explicit Source(QString file)
        : m_file(std::move(file)) {
        setWindowTitle(QStringLiteral("drag-source"));
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(m_file)});
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction);
        // The target reads the data after the drop: stay until it surely has.
        QTimer::singleShot(2000, qApp, &QApplication::quit);
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char* argv[]) {
    // A real window on the test's display, whatever platform the test runner prefers.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Source source(QApplication::arguments().value(1));
    source.move(300, 300);
    source.show();
    return QApplication::exec();
}
