// A Wayland client for the tests on real desktops: `bridged_test_client APP-ID COUNT [maximised]`
// shows COUNT windows titled "APP-ID 1" … under the given app ID, and runs until it is killed.
#include <QApplication>
#include <QLabel>

#include <memory>
#include <vector>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3 && arguments.size() != 4)
        return 2;
    const bool maximised = arguments.size() == 4 && arguments[3] == QLatin1String("maximised");
    QApplication::setDesktopFileName(arguments[1]);
    std::vector<std::unique_ptr<QLabel>> windows;
    for (int i = 1; i <= arguments[2].toInt(); ++i) {
        auto window = std::make_unique<QLabel>(QStringLiteral("%1 %2").arg(arguments[1]).arg(i));
        window->setWindowTitle(window->text());
        window->resize(320, 200);
        if (maximised)
            window->showMaximized();
        else
            window->show();
        windows.push_back(std::move(window));
    }
    return QApplication::exec();
}
