// Makes the game's level set, or the larger set the solver is measured on,
// from fixed seeds, so the same program always gives the same files.
//
//   tovrik-generate-levels shipped LEVELFILE SOLUTIONDIR
//   tovrik-generate-levels bench LEVELFILE [COUNT]

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "files/level_record.h"
#include "files/solution_file.h"
#include "tools/levels/level_gen.h"

using namespace tovrik;
using levelgen::GeneratedLevel;
using levelgen::RoomShape;

namespace {

struct Tier {
    int count;        // levels taken from this tier
    int tries;        // candidates made for each level taken
    std::vector<RoomShape> shapes;
    bool hardestFirst;  // take the hardest candidates, or the middle ones
    int minSteps, maxSteps;
};

double score(const GeneratedLevel& g) {
    return g.pushes + 3.0 * g.crateChanges + static_cast<double>(g.moves.size()) / 25.0;
}

std::string recordKey(const Grid& g) {
    const auto r = encodeRecord(g);
    return std::string(r.begin(), r.end());
}

std::vector<GeneratedLevel> makeTier(std::uint32_t seed, const Tier& t, std::set<std::string>& seen) {
    std::vector<GeneratedLevel> pool;
    const int wanted = t.count * t.tries;
    // attempts run side by side, each with a generator seeded by its number,
    // and are kept in the order of their numbers: the result does not depend
    // on the number of threads
    const int batch = static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) * 4;
    for (int first = 0; static_cast<int>(pool.size()) < wanted && first < wanted * 40; first += batch) {
        std::vector<std::optional<GeneratedLevel>> results(static_cast<std::size_t>(batch));
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w)
            workers.emplace_back([&] {
                for (int j; (j = next++) < batch;) {
                    const int attempt = first + j;
                    std::mt19937 rng(seed * 2654435761u + static_cast<std::uint32_t>(attempt));
                    const RoomShape& shape = t.shapes[static_cast<std::size_t>(attempt) % t.shapes.size()];
                    results[static_cast<std::size_t>(j)] = levelgen::generateLevel(rng, shape, 60000);
                }
            });
        for (auto& w : workers) w.join();
        for (auto& g : results) {
            if (!g || static_cast<int>(pool.size()) >= wanted) continue;
            const int steps = static_cast<int>(g->moves.size());
            if (steps < t.minSteps || steps > t.maxSteps) continue;
            pool.push_back(std::move(*g));
        }
    }
    std::stable_sort(pool.begin(), pool.end(),
                     [](const GeneratedLevel& a, const GeneratedLevel& b) { return score(a) > score(b); });
    std::vector<GeneratedLevel> taken;
    std::size_t from = t.hardestFirst ? 0 : pool.size() / 3;
    for (std::size_t i = from; i < pool.size() && static_cast<int>(taken.size()) < t.count; ++i) {
        if (!seen.insert(recordKey(pool[i].layout)).second) continue;
        taken.push_back(pool[i]);
    }
    std::stable_sort(taken.begin(), taken.end(),
                     [](const GeneratedLevel& a, const GeneratedLevel& b) { return score(a) < score(b); });
    return taken;
}

bool writeLevelFile(const std::filesystem::path& path, const std::vector<GeneratedLevel>& levels) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& l : levels) {
        const auto r = encodeRecord(l.layout);
        out.write(r.data(), RecordSize);
    }
    return static_cast<bool>(out);
}

int shipped(const std::filesystem::path& levelFile, const std::filesystem::path& solutionDir) {
    std::set<std::string> seen;
    std::vector<GeneratedLevel> all;
    // the first level: one crate in a small room, a few pushes
    const std::vector<Tier> tiers = {
        {1, 12, {{2, 1, 1}}, false, 10, 40},
        {9, 6, {{2, 2, 1}, {3, 1, 2}, {2, 2, 2}}, false, 14, 90},
        {20, 6, {{3, 2, 2}, {3, 2, 3}, {2, 3, 2}}, true, 20, 200},
        {25, 6, {{3, 3, 3}, {4, 2, 3}, {3, 2, 4}}, true, 30, 300},
        {25, 5, {{4, 3, 4}, {3, 3, 4}, {4, 3, 5}}, true, 40, 400},
        {20, 5, {{4, 3, 5}, {4, 3, 6}, {3, 3, 5}}, true, 60, 400},
    };
    std::uint32_t seed = 20240611u;
    for (const auto& t : tiers) {
        auto taken = makeTier(seed++, t, seen);
        if (static_cast<int>(taken.size()) < t.count) {
            std::cerr << "tovrik-generate-levels: a tier gave only " << taken.size() << " levels\n";
            return 1;
        }
        all.insert(all.end(), taken.begin(), taken.end());
    }
    // after the gentle first ten the tiers overlap: order them all by score
    std::stable_sort(all.begin() + 10, all.end(),
                     [](const GeneratedLevel& a, const GeneratedLevel& b) { return score(a) < score(b); });
    if (!writeLevelFile(levelFile, all)) {
        std::cerr << "tovrik-generate-levels: cannot write " << levelFile.string() << "\n";
        return 1;
    }
    std::filesystem::create_directories(solutionDir);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto path = solutionDir / ("tvksol." + std::to_string(i + 1));
        if (!writeSolutionFile(path, all[i].moves)) {
            std::cerr << "tovrik-generate-levels: cannot write " << path.string() << "\n";
            return 1;
        }
        std::printf("level %3zu: crates %d, pushes %3d, steps %3zu, crate changes %2d, search states %llu\n", i + 1, all[i].crates,
                    all[i].pushes, all[i].moves.size(), all[i].crateChanges,
                    static_cast<unsigned long long>(all[i].searchStates));
    }
    return 0;
}

int bench(const std::filesystem::path& levelFile, int count) {
    // a seed of its own: none of these is one of the shipped levels
    std::set<std::string> seen;
    std::vector<GeneratedLevel> all;
    const int perCrates = (count + 10) / 11;
    for (int crates = 2; crates <= 12 && static_cast<int>(all.size()) < count; ++crates) {
        std::vector<RoomShape> shapes = {{4, 3, crates}, {3, 3, crates}, {4, 2, crates}};
        if (crates <= 4) shapes.push_back({3, 2, crates});
        Tier t{perCrates, 2, shapes, true, 1, 32767};
        auto taken = makeTier(777013u + static_cast<std::uint32_t>(crates), t, seen);
        all.insert(all.end(), taken.begin(), taken.end());
    }
    if (static_cast<int>(all.size()) > count) all.resize(static_cast<std::size_t>(count));
    if (!writeLevelFile(levelFile, all)) {
        std::cerr << "tovrik-generate-levels: cannot write " << levelFile.string() << "\n";
        return 1;
    }
    std::printf("%zu levels\n", all.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "shipped") return shipped(args[1], args[2]);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "bench")
        return bench(args[1], args.size() == 3 ? std::stoi(args[2]) : 160);
    std::cerr << "usage: tovrik-generate-levels shipped LEVELFILE SOLUTIONDIR\n"
                 "       tovrik-generate-levels bench LEVELFILE [COUNT]\n";
    return 3;
}
