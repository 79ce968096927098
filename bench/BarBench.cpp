// What the edge bar costs when something it shows changes (an app starts, a group is
// switched): rebuilding its items, and painting it once at 2×. The bar rebuilds on every
// such change, so both should stay well inside one frame (16.7 ms at 60 Hz).
#include "analytics/Analytics.h"
#include "bar/BarContext.h"
#include "bar/DockStyle.h"
#include "bar/DockView.h"
#include "model/DockModel.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeApplicationCatalog.h"
#include "platform/fake/FakeScreenService.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/fake/MemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"
#include "prompts/Prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace corvane;

// Nine groups; the active one holds `apps` installed applications, half of them running.
struct Bar {
    explicit Bar(int apps) {
        std::vector<AppGroup> groups;
        for (int g = 0; g < 9; ++g)
            groups.push_back({Uuid::random(), "Group " + std::to_string(g), {}, std::nullopt});
        for (int i = 0; i < apps; ++i) {
            const std::string id = "org.example.App" + std::to_string(i);
            catalog.install(id, QString::fromStdString(id));
            groups[0].bundleIDs.push_back(id);
            if (i % 2 == 0)
                workspace.launch(id);
        }
        preferences.setObject("groups", QByteArray::fromStdString(encodeGroups(groups)));
        preferences.setObject("activeGroup", QString::fromStdString(groups[0].id.string()));
        preferences.setObject("dockEdge", QStringLiteral("bottom"));
        model = std::make_unique<DockModel>(DockModel::Services{
            workspace, catalog, accessibility, preferences, scheduler, log, analytics, "corvane"});
        style = std::make_unique<DockStyle>(preferences, screens, false);
        context =
            std::make_unique<BarContext>(*model, *style, prompts, catalog, BarContext::Actions{});
        view = std::make_unique<DockView>(*context);
    }

    FakeWorkspace workspace;
    FakeApplicationCatalog catalog;
    FakeAccessibility accessibility{workspace};
    FakeScreenService screens;
    MemoryPreferencesStore preferences;
    ManualScheduler scheduler;
    RecordingSystemLog log;
    Analytics analytics{preferences, scheduler, AnalyticsSettings{}};
    Prompts prompts{catalog};
    // Built once the stored groups are in place.
    std::unique_ptr<DockModel> model;
    std::unique_ptr<DockStyle> style;
    std::unique_ptr<BarContext> context;
    std::unique_ptr<DockView> view;
};

// Lets the event loop run once, as it does between changes: the replaced items go then.
void turnEventLoop() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_EdgeBarRebuild(benchmark::State& state) {
    Bar bar(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        bar.view->rebuildNow();
        state.PauseTiming();
        turnEventLoop();
        state.ResumeTiming();
    }
    state.counters["widgets"] = double(bar.view->findChildren<QWidget*>().size());
}
BENCHMARK(BM_EdgeBarRebuild)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_EdgeBarPaint(benchmark::State& state) {
    Bar bar(static_cast<int>(state.range(0)));
    QImage image(bar.view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        bar.view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_EdgeBarPaint)->Arg(8)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
