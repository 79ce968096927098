// The group model's hot paths: reading the stored groups at start-up, the symbol
// suggestion every pill repaint asks for, and the plan of every switch.
#include "core/AppGroup.h"
#include "core/GroupSwitch.h"
#include "core/GroupSymbol.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace corvane;

// A generous user: nine groups of twelve applications each.
std::vector<AppGroup> largeGroupList() {
    std::vector<AppGroup> groups;
    for (int g = 0; g < 9; ++g) {
        AppGroup group{Uuid::random(), "Group " + std::to_string(g), {}, std::nullopt};
        for (int a = 0; a < 12; ++a)
            group.bundleIDs.push_back("org.example.App" + std::to_string(g * 12 + a));
        groups.push_back(std::move(group));
    }
    return groups;
}

void BM_DecodeGroups(benchmark::State& state) {
    const std::string json = encodeGroups(largeGroupList());
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeGroups(json));
}
BENCHMARK(BM_DecodeGroups);

void BM_EncodeGroups(benchmark::State& state) {
    const auto groups = largeGroupList();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeGroups(groups));
}
BENCHMARK(BM_EncodeGroups);

void BM_SuggestedSymbol(benchmark::State& state) {
    const std::vector<std::string> names{"Work", "Web dev", "Émile", "日本", "Email2024"};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GroupSymbol::suggested(names[i++ % names.size()]));
}
BENCHMARK(BM_SuggestedSymbol);

void BM_SwitchPlan(benchmark::State& state) {
    const auto groups = largeGroupList();
    std::vector<std::string> running;
    for (const auto& group : groups)
        running.insert(running.end(), group.bundleIDs.begin(), group.bundleIDs.begin() + 4);
    const std::set<std::string> self{"corvane"};
    for (auto _ : state)
        benchmark::DoNotOptimize(GroupSwitch::plan(running, groups[3], self));
}
BENCHMARK(BM_SwitchPlan);

} // namespace

BENCHMARK_MAIN();
