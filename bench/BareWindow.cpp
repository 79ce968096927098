// The baseline for start-up, idle and memory: the least a Qt Widgets program on this
// machine does to put one window on screen and wait.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(400, 40);
    window.show();
    return QApplication::exec();
}
