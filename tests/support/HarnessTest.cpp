#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class Square final : public QWidget {
public:
    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

} // namespace

// Views are looked at through images drawn at twice their size; this is the
// path every rendering test relies on.
TEST(Harness, WidgetsRenderOffscreenAtTwiceTheirSize) {
    ASSERT_NE(qApp, nullptr);
    Square square;
    square.resize(square.sizeHint());

    QImage image(square.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    square.render(&image);

    EXPECT_EQ(image.size(), QSize(20, 20));
    EXPECT_EQ(image.pixelColor(19, 19), QColor(Qt::red));
}
