#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvane {

// The contrast ratio of two colours as readability guidelines define it: 1 for the same
// colour, 21 for black on white.
inline double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double one = luminance(a), other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// How well `control` stands out from what lies around it: the strongest contrast of a
// pixel of its outermost `rim` pixels with the ground just outside it (its parent's, a
// few pixels off its top-left corner). A box outline, a field's border or a switch's
// track shows there; text inside counts only with a rim as wide as the control.
inline double rimContrast(QWidget& control, int rim = 4) {
    QWidget& parent = *control.parentWidget();
    const QRect area = control.geometry().adjusted(-3, -3, 3, 3);
    const QImage image = parent.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.width() / qreal(area.width());
    const QColor ground = image.pixelColor(0, 0);
    double strongest = 1;
    const int inner = qRound(3 * scale), outer = qRound((3 + rim) * scale);
    for (int y = inner; y < image.height() - inner; ++y)
        for (int x = inner; x < image.width() - inner; ++x) {
            const bool onRim =
                x < outer || y < outer || x >= image.width() - outer || y >= image.height() - outer;
            if (onRim)
                strongest = std::max(strongest, contrast(image.pixelColor(x, y), ground));
        }
    return strongest;
}

// A dark palette such as dark desktop themes give: light text on dark grey.
inline QPalette darkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    dark.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
    dark.setColor(QPalette::Text, QColor(238, 238, 236));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(238, 238, 236));
    dark.setColor(QPalette::Highlight, QColor(53, 132, 228));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    return dark;
}

} // namespace corvane
