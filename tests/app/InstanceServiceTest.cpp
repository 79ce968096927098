#include "app/InstanceService.h"

#include "AppDelegateFixture.h"

namespace corvane {
namespace {

// What anyone on the session bus may send: an argument far longer than any real one is
// refused before any work is done on it, and never echoed back.
TEST_F(AppDelegateFixture, OversizedArgumentsOnTheBusAreRefusedWithAShortAnswer) {
    const std::vector<AppGroup> groups{{Uuid::random(), "A", {}, std::nullopt},
                                       {Uuid::random(), "B", {}, std::nullopt}};
    auto& app = makeDelegate(groups, 0);
    app.applicationDidFinishLaunching();
    InstanceService service(app.model(), app.style(), {});
    const QString huge(4 * 1024 * 1024, u'e');

    EXPECT_FALSE(service.SelectName(huge));
    EXPECT_TRUE(service.SelectName("B"));
    EXPECT_EQ(app.model().activeGroup()->name, "B");

    for (const auto& [name, value] : {std::pair{huge, QString("left")}, {"edge", huge}}) {
        const QString error = service.SetBarOption(name, value);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_LT(error.size(), 200);
    }
    EXPECT_EQ(service.SetBarOption("edge", "left"), QString());
}

} // namespace
} // namespace corvane
