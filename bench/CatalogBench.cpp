// The installed applications on a system with 5,000 desktop entries: a full scan (the
// first one), a rescan after one entry changed, and what a change costs the main thread
// when the rescan runs on another, as a change in a watched folder makes it.
#include "platform/xdg/XdgApplicationCatalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace corvane;

constexpr int kEntries = 5000;

class InstalledEntries {
public:
    InstalledEntries() {
        QDir().mkpath(applications());
        for (int i = 0; i < kEntries; ++i)
            write(i, 0);
    }

    QStringList dataDirs() const { return {m_root.path()}; }
    // A new version of entry `i`: a longer name, so the file differs even within the
    // file system's time granularity.
    void write(int i, int version) const {
        QFile file(applications() + QStringLiteral("/org.example.App%1.desktop").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1%2\n"
                                  "Name[de]=Programm %1%2\nComment=An application\n"
                                  "Exec=app%1 %U\nIcon=app%1\nCategories=Utility;\n")
                       .arg(i)
                       .arg(QString(version % 50, u'+'))
                       .toUtf8());
    }

private:
    QString applications() const { return m_root.path() + QStringLiteral("/applications"); }
    QTemporaryDir m_root;
};

void BM_CatalogFullScan(benchmark::State& state) {
    const InstalledEntries installed;
    for (auto _ : state) {
        xdg::XdgApplicationCatalog catalog(installed.dataDirs(), {QStringLiteral("de")});
        benchmark::DoNotOptimize(catalog.entries().size());
    }
}
BENCHMARK(BM_CatalogFullScan)->Unit(benchmark::kMillisecond);

void BM_CatalogRescanAfterOneChange(benchmark::State& state) {
    const InstalledEntries installed;
    xdg::XdgApplicationCatalog catalog(installed.dataDirs(), {QStringLiteral("de")});
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installed.write(42, ++version);
        state.ResumeTiming();
        catalog.refresh();
    }
}
BENCHMARK(BM_CatalogRescanAfterOneChange)->Unit(benchmark::kMillisecond);

// Only the main thread's part: starting the rescan, and taking its result.
void BM_CatalogChangeOnTheMainThread(benchmark::State& state) {
    const InstalledEntries installed;
    xdg::XdgApplicationCatalog catalog(installed.dataDirs(), {QStringLiteral("de")});
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        installed.write(42, ++version);
        state.ResumeTiming();
        catalog.refreshInBackground();
        state.PauseTiming();
        bool done = false;
        const auto connection =
            QObject::connect(&catalog, &ApplicationCatalog::changed, [&done] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(connection);
        state.ResumeTiming();
    }
}
// Fixed rounds: the timed part is so short that the library would otherwise run
// thousands of whole rescans to fill its measuring time.
BENCHMARK(BM_CatalogChangeOnTheMainThread)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
