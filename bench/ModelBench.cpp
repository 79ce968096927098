// The immediate part of a switch (everything before the settle delay) with 100 running
// applications, on the in-memory platform: what a key press costs before it returns.
#include "analytics/Analytics.h"
#include "model/DockModel.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

using namespace corvane;
using namespace std::chrono_literals;

void BM_SelectImmediatePart(benchmark::State& state) {
    FakeWorkspace workspace;
    FakeApplicationCatalog catalog;
    FakeAccessibility accessibility(workspace);
    MemoryPreferencesStore preferences;
    ManualScheduler scheduler;
    RecordingSystemLog log;
    Analytics analytics(preferences, scheduler, AnalyticsSettings{});

    std::vector<AppGroup> groups;
    for (int g = 0; g < 9; ++g)
        groups.push_back({Uuid::random(), "Group " + std::to_string(g), {}, std::nullopt});
    for (int i = 0; i < state.range(0); ++i) {
        const std::string id = "org.example.App" + std::to_string(i);
        catalog.install(id, QString::fromStdString(id));
        groups[static_cast<std::size_t>(i % 9)].bundleIDs.push_back(id);
        workspace.launch(id);
    }
    preferences.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
    DockModel model(
        {workspace, catalog, accessibility, preferences, scheduler, log, analytics, "corvane"});

    int index = 0;
    for (auto _ : state) {
        model.select(index++ % 9);
        state.PauseTiming();
        // Let the delayed phases run outside the measurement, so queues stay short.
        scheduler.advance(2s);
        workspace.completePendingOpens();
        scheduler.advance(2s);
        workspace.requests.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectImmediatePart)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
