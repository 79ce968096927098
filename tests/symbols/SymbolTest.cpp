#include "symbols/Symbol.h"

#include "symbols/AppIcon.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Symbol::Weight;

const QColor kColor(30, 140, 210);

// What an image holds, in device pixels.
struct Ink {
    int opaqueInColor = 0;
    // Pixels that are solid enough to judge but not in kColor.
    int offColor = 0;
    long long alpha = 0;
    // Everything with any alpha at all.
    QRect bounds;
};

Ink inkOf(const QImage& image) {
    Ink ink;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            ink.alpha += pixel.alpha();
            ink.bounds |= QRect(x, y, 1, 1);
            const bool inColor = std::abs(pixel.red() - kColor.red()) <= 6 &&
                                 std::abs(pixel.green() - kColor.green()) <= 6 &&
                                 std::abs(pixel.blue() - kColor.blue()) <= 6;
            if (pixel.alpha() >= 128 && !inColor)
                ++ink.offColor;
            if (pixel.alpha() == 255 && pixel.rgb() == kColor.rgb())
                ++ink.opaqueInColor;
        }
    }
    return ink;
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Every name the app draws, and letter symbols from both ends of the alphabet.
const std::vector<std::string> kNames = {
    // Group symbols.
    "briefcase", "hammer", "terminal", "house", "bubble.left.and.bubble.right", "envelope",
    "music.note", "paintbrush", "photo", "doc.text", "book", "graduationcap", "magnifyingglass",
    "dollarsign.circle", "cart", "gamecontroller", "video", "globe", "airplane", "heart", "leaf",
    "star", "sparkles", "bolt", "square.grid.2x2",
    // Controls, layouts and states.
    "plus", "minus", "minus.circle", "square.dashed", "dock.rectangle", "sidebar.left",
    "sidebar.right", "gearshape", "lock", "lock.shield", "accessibility", "arrow.up",
    "checkmark.circle.fill", "exclamationmark.circle.fill",
    // Letters.
    "a.square", "m.square", "z.square"};

class EverySymbol : public testing::TestWithParam<std::string> {};

TEST_P(EverySymbol, DrawsInTheColourWithinItsSquareCentredInTheRect) {
    const std::string& name = GetParam();
    ASSERT_TRUE(Symbol::isKnown(name));

    constexpr qreal kScale = 2;
    constexpr qreal kPointSize = 16;
    QImage canvas(QSize(60, 50) * kScale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(kScale);
    canvas.fill(Qt::transparent);
    const QRectF rect(10, 5, 40, 40);
    {
        QPainter painter(&canvas);
        Symbol::paint(painter, rect, name, kColor, kPointSize);
    }

    const Ink ink = inkOf(canvas);
    EXPECT_GE(ink.opaqueInColor, 20);
    EXPECT_EQ(ink.offColor, 0);
    QRectF square(QPointF(), Symbol::size(kPointSize) * kScale);
    square.moveCenter(rect.center() * kScale);
    // One device pixel of slack for antialiasing and pixel snapping.
    EXPECT_TRUE(square.adjusted(-1, -1, 1, 1).contains(QRectF(ink.bounds)))
        << "drawn over (" << ink.bounds.left() << ", " << ink.bounds.top() << ") to ("
        << ink.bounds.right() << ", " << ink.bounds.bottom() << ")";
}

INSTANTIATE_TEST_SUITE_P(Symbol, EverySymbol, testing::ValuesIn(kNames), testName);

TEST(Symbol, UnknownNamesDrawNothing) {
    for (const char* name : {"", "unknown", "star.fill", "A.square", "ab.square", ".square",
                             "a.squares", "`.square", "{.square", "square"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Symbol::isKnown(name));
        const QImage drawn = Symbol::image(name, 16, kColor, Weight::Bold, 2);
        EXPECT_FALSE(drawn.isNull());
        EXPECT_EQ(inkOf(drawn).alpha, 0);
    }
}

TEST(Symbol, SizeIsASquareSlightlyLargerThanThePointSizeAndScalesWithIt) {
    for (const qreal pointSize : {9.0, 13.0, 24.5}) {
        SCOPED_TRACE(pointSize);
        const QSizeF size = Symbol::size(pointSize);
        EXPECT_DOUBLE_EQ(size.width(), size.height());
        EXPECT_GT(size.width(), pointSize);
        EXPECT_LT(size.width(), 1.5 * pointSize);
        EXPECT_DOUBLE_EQ(Symbol::size(2 * pointSize).width(), 2 * size.width());
        EXPECT_EQ(Symbol::image("star", pointSize, kColor, Weight::Regular, 3).size(),
                  (size * 3).toSize());
    }
}

TEST(Symbol, HeavierWeightsDrawMoreInk) {
    for (const char* name : {"star", "checkmark.circle.fill", "k.square"}) {
        SCOPED_TRACE(name);
        long long lighter = 0;
        for (const Weight weight :
             {Weight::Regular, Weight::Medium, Weight::Semibold, Weight::Bold}) {
            const long long alpha = inkOf(Symbol::image(name, 16, kColor, weight, 2)).alpha;
            EXPECT_GT(alpha, lighter) << "weight " << static_cast<int>(weight);
            lighter = alpha;
        }
    }
}

TEST(Symbol, EachLetterSymbolShowsItsOwnLetter) {
    std::vector<QImage> letters;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        letters.push_back(
            Symbol::image(std::string(1, letter) + ".square", 16, kColor, Weight::Regular, 2));
    for (std::size_t i = 0; i < letters.size(); ++i)
        for (std::size_t j = i + 1; j < letters.size(); ++j)
            EXPECT_NE(letters[i], letters[j])
                << static_cast<char>('a' + i) << " and " << static_cast<char>('a' + j);
}

// Drawings are kept and reused: a later drawing in another colour, size or weight, or after
// so many others that the kept ones were dropped, is still that drawing, not a kept one.
TEST(Symbol, EveryDrawingIsOfItsOwnColourSizeAndWeightWhateverWasDrawnBefore) {
    const QImage first = Symbol::image("star", 16, kColor, Weight::Regular, 2);
    const QColor other(200, 40, 90);
    const QImage recoloured = Symbol::image("star", 16, other, Weight::Regular, 2);
    EXPECT_EQ(inkOf(recoloured).opaqueInColor, 0);
    int opaque = 0;
    for (int y = 0; y < recoloured.height(); ++y)
        for (int x = 0; x < recoloured.width(); ++x)
            if (const QColor pixel = recoloured.pixelColor(x, y); pixel.alpha() == 255) {
                ++opaque;
                EXPECT_EQ(pixel, other);
            }
    EXPECT_GT(opaque, 20);
    EXPECT_LT(inkOf(first).alpha, inkOf(Symbol::image("star", 16, kColor, Weight::Bold, 2)).alpha);
    EXPECT_LT(inkOf(first).bounds.width(),
              inkOf(Symbol::image("star", 24, kColor, Weight::Regular, 2)).bounds.width());
    // Well over the megabyte of drawings kept: every size of every symbol up to 60 points.
    for (int pointSize = 10; pointSize <= 60; ++pointSize)
        for (const char* name : {"star", "heart", "leaf", "bolt"})
            Symbol::image(name, pointSize, kColor, Weight::Regular, 2);
    EXPECT_EQ(Symbol::image("star", 16, kColor, Weight::Regular, 2), first);
}

// Of the pixels well inside a circled symbol's outline, how many are solid and how many clear.
std::pair<double, double> insideCircle(const std::string& name) {
    const QImage drawn =
        Symbol::image(name, 16, kColor, Weight::Regular, 4).convertToFormat(QImage::Format_ARGB32);
    const QPointF centre(drawn.width() / 2.0, drawn.height() / 2.0);
    const qreal radius = drawn.width() * 8.0 / 24.0;
    int inside = 0, solid = 0, clear = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > radius)
                continue;
            ++inside;
            const int alpha = qAlpha(drawn.pixel(x, y));
            solid += alpha == 255;
            clear += alpha == 0;
        }
    }
    return {static_cast<double>(solid) / inside, static_cast<double>(clear) / inside};
}

TEST(Symbol, FilledSymbolsAreDiscsWithTheirMarkCutOut) {
    for (const char* name : {"checkmark.circle.fill", "exclamationmark.circle.fill"}) {
        SCOPED_TRACE(name);
        const auto [solid, clear] = insideCircle(name);
        EXPECT_GT(solid, 0.6);
        EXPECT_GT(clear, 0.03);
    }
    // An outlined circle for contrast, so that the measure itself is known to tell them apart.
    EXPECT_LT(insideCircle("minus.circle").first, 0.4);
}

// A window takes the icon at the sizes it names, a header at twice its size: each one
// drawn at that size, filling most of it, never a scaled copy or an empty square.
TEST(AppIcon, IsDrawnAtEverySizeAsked) {
    const QIcon icon = AppIcon::icon();
    ASSERT_FALSE(icon.availableSizes().isEmpty());
    for (const QSize size : icon.availableSizes()) {
        SCOPED_TRACE(size.width());
        const QImage drawn = icon.pixmap(size).toImage();
        ASSERT_EQ(drawn.size(), size);
        EXPECT_GT(inkOf(drawn).bounds.width(), size.width() * 3 / 4);
    }
    const QPixmap header = icon.pixmap(QSize(40, 40), 2.0);
    EXPECT_EQ(header.size(), QSize(80, 80));
    EXPECT_EQ(header.deviceIndependentSize(), QSizeF(40, 40));
}

} // namespace
} // namespace corvane
