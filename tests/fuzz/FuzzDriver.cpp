// Runs a libFuzzer-style target without libFuzzer: every seed file, then a fixed
// number of deterministic mutations of them. CI builds with g++, so this is how the
// parsers meet hostile input on every test run; with clang the same targets build
// against the real libFuzzer for open-ended runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::string;

// Fragments that steer mutations toward the shapes parsers branch on.
const char* const kTokens[] = {
    "{",
    "}",
    "[",
    "]",
    ",",
    ":",
    "\"",
    "null",
    "true",
    "0",
    "-1e999",
    "\\u",
    "\\ud800",
    "\xff",
    "\xc3\xa9",
    "\xe2\x80\x8d",
    "\"id\"",
    "\"name\"",
    "\"bundleIDs\"",
    "\"symbol\"",
    "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
};

Input mutate(Input input, std::mt19937& random) {
    const auto below = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::size_t steps = 1 + below(6);
    for (std::size_t step = 0; step < steps; ++step) {
        const std::size_t at = below(input.size() + 1);
        switch (below(5)) {
        case 0: // flip a bit
            if (!input.empty())
                input[below(input.size())] ^= static_cast<char>(1 << below(8));
            break;
        case 1: // insert a random byte
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at),
                         static_cast<char>(below(256)));
            break;
        case 2: // erase a run
            input.erase(at, 1 + below(8));
            break;
        case 3: // duplicate a run
            input.insert(at, input.substr(below(input.size() + 1), 1 + below(16)));
            break;
        default: // insert a token
            input.insert(at, kTokens[below(std::size(kTokens))]);
            break;
        }
    }
    return input;
}

void run(const Input& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_DIR [ITERATIONS]\n", argv[0]);
        return 2;
    }
    std::vector<Input> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    seeds.emplace_back();
    for (const auto& seed : seeds)
        run(seed);

    const long iterations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 100000;
    std::mt19937 random(20261216);
    for (long i = 0; i < iterations; ++i)
        run(mutate(seeds[i % static_cast<long>(seeds.size())], random));
    std::printf("%zu seeds and %ld mutations ran\n", seeds.size(), iterations);
    return 0;
}
