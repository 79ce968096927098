// The whole `corvane --render DIR` run, as a developer or a CI job starts it: process
// start, the model over the user's groups, and the 21 images drawn and written. The
// baseline is the same program answering `--version`, the start-up every command pays.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Runs corvane with `arguments` in a fresh home and without a display; its wall time.
double run(const QStringList& arguments, const QTemporaryDir& home) {
    QProcess corvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    corvane.setProcessEnvironment(env);
    const auto start = std::chrono::steady_clock::now();
    corvane.start(QStringLiteral(CORVANE_BINARY), arguments);
    if (!corvane.waitForFinished(60000) || corvane.exitCode() != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure(benchmark::State& state, const QStringList& arguments) {
    const QTemporaryDir home;
    for (auto _ : state) {
        const double seconds = run(arguments, home);
        if (seconds < 0) {
            state.SkipWithError("corvane failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_RenderEveryView(benchmark::State& state) {
    const QTemporaryDir out;
    measure(state, {QStringLiteral("--render"), out.filePath(QStringLiteral("images"))});
}
BENCHMARK(BM_RenderEveryView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProgramStartBaseline(benchmark::State& state) {
    measure(state, {QStringLiteral("--version")});
}
BENCHMARK(BM_ProgramStartBaseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
