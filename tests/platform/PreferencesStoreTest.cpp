#include "platform/ScreenCoordinates.h"
#include "platform/fake/MemoryPreferencesStore.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct ReadCase {
    QVariant stored; // invalid: key absent
    bool boolean;
    std::optional<QString> string;
    std::optional<QByteArray> data;
    qint64 integer;
};

TEST(PreferencesStore, TypedReadsFollowTheStoredType) {
    const auto none = std::optional<QString>();
    const auto noData = std::optional<QByteArray>();
    for (const auto& c : std::vector<ReadCase>{
             {QVariant(), false, none, noData, 0},
             {QVariant(true), true, none, noData, 1},
             {QVariant(false), false, none, noData, 0},
             {QVariant(qint64(7)), true, QString("7"), noData, 7},
             {QVariant(0.0), false, QString("0"), noData, 0},
             {QVariant(QString("YES")), true, QString("YES"), noData, 0},
             {QVariant(QString("true")), true, QString("true"), noData, 0},
             {QVariant(QString("2")), true, QString("2"), noData, 2},
             {QVariant(QString("no")), false, QString("no"), noData, 0},
             {QVariant(QByteArray("[]")), false, none, QByteArray("[]"), 0},
         }) {
        MemoryPreferencesStore store;
        store.setObject("key", c.stored);
        const QString what = c.stored.isValid() ? c.stored.toString() : "absent";
        EXPECT_EQ(store.boolean("key"), c.boolean) << what.toStdString();
        EXPECT_EQ(store.string("key"), c.string) << what.toStdString();
        EXPECT_EQ(store.data("key"), c.data) << what.toStdString();
        EXPECT_EQ(store.integer("key"), c.integer) << what.toStdString();
    }
}

TEST(ScreenCoordinates, FlipsAboutThePrimaryScreensBottomEdge) {
    // Primary 1920 × 1080 at the origin, a second screen above-right of it.
    const ScreenCoordinates coordinates(QRect(0, 0, 1920, 1080));
    EXPECT_EQ(coordinates.fromNative(QRectF(0, 0, 1920, 1080)), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(coordinates.fromNative(QRectF(0, 0, 1920, 25)), QRectF(0, 1055, 1920, 25));
    EXPECT_EQ(coordinates.fromNative(QRectF(1920, -200, 1280, 1024)),
              QRectF(1920, 256, 1280, 1024));
    EXPECT_EQ(coordinates.fromNative(QPointF(10, 0)), QPointF(10, 1080));

    for (const QRectF rect : {QRectF(0, 1055, 1920, 25), QRectF(805.5, 1043, 140, 37)}) {
        const QRect native = coordinates.toNative(rect);
        EXPECT_NEAR(coordinates.fromNative(QRectF(native)).y(), rect.y(), 1);
    }
    EXPECT_EQ(coordinates.toNative(QRectF(100, 1055, 50, 25)), QRect(100, 0, 50, 25));
    EXPECT_EQ(coordinates.toNative(QPointF(10, 1080)), QPointF(10, 0));
}

TEST(ScreenCoordinates, PrimaryScreenAwayFromTheNativeOrigin) {
    const ScreenCoordinates coordinates(QRect(1280, 100, 1920, 1080));
    EXPECT_EQ(coordinates.fromNative(QRectF(1280, 100, 1920, 1080)), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(coordinates.toNative(QRectF(0, 0, 10, 10)), QRect(1280, 1170, 10, 10));
}

} // namespace
} // namespace corvane
