#pragma once

#include "onboarding/OnboardingView.h"

#include <memory>

namespace corvane {

// The onboarding's window, "Welcome to Corvane": fixed in size, above other windows,
// centred. Every show() makes a new window with a fresh onboarding; one still open is
// closed and replaced.
class OnboardingWindow final {
public:
    explicit OnboardingWindow(OnboardingView::Services services);
    ~OnboardingWindow();

    void show();

    // The window shown last, open or closed; null before the first show().
    QWidget* window() const { return m_window.get(); }
    OnboardingView* view() const { return m_view; }

private:
    OnboardingView::Services m_services;
    std::unique_ptr<QWidget> m_window;
    OnboardingView* m_view = nullptr;
};

} // namespace corvane
