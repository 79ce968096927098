#include "onboarding/OnboardingWindow.h"

#include "symbols/AppIcon.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace corvane {

OnboardingWindow::OnboardingWindow(OnboardingView::Services services)
    : m_services(std::move(services)) {}

OnboardingWindow::~OnboardingWindow() = default;

void OnboardingWindow::show() {
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(QStringLiteral("Welcome to Corvane"));
    window->setWindowIcon(AppIcon::icon());
    // The close action belongs to this window only: an older window's "Done" must not
    // close the one that replaced it.
    QPointer<QWidget> self = window.get();
    m_view = new OnboardingView(m_services, [self] {
        if (self)
            self->close();
    });
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    window->setFixedSize(OnboardingView::kSize);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), OnboardingView::kSize);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    m_window = std::move(window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace corvane
