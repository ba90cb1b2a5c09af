// Memory over a long session: the bot plays SOAK_LEVELS levels (1,000 unless set) in one
// headless run of the game, and the program's resident size is read each time it reports
// a level. Reports the growth per level from level 100 on (a least-squares line, KB per
// level) and the change from level 100 to the last, against the goal of at most 1 MB.
// The resident size moves by a few MB as the allocator gives pages back or not, so the
// highest size from level 100 on and the change between the medians of the first and the
// last hundred levels from there are reported too. A benchmark, not a test: it takes
// minutes. PLUNGER_EXE picks another build; SOAK_CSV=FILE writes "level,kb" per level.
//
//   build/bench/SoakBench                    # 1,000 levels
//   SOAK_LEVELS=300 build/bench/SoakBench    # shorter
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string Executable() {
    if (const char* exe = std::getenv("PLUNGER_EXE"); exe && *exe) return exe;
    return PLUNGER_EXE;
}

int Levels() {
    const char* text = std::getenv("SOAK_LEVELS");
    const int levels = text ? std::atoi(text) : 1000;
    return levels > 100 ? levels : 1000;
}

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Plays `levels` levels; the resident size after each level's line, in KB.
std::vector<long> Soak(int levels) {
    const auto data = std::filesystem::temp_directory_path() / ("plunger-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::vector<std::string> args{Executable(), "--headless", "--autoplay", "--levels", std::to_string(levels),
                                  "--seed",     "1",          "--assets",   PLUNGER_SOURCE_ASSETS,
                                  "--data-dir", data.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::vector<long> rss;
    if (rc == 0) {
        std::FILE* out = ::fdopen(pipeFds[0], "r");
        char* line = nullptr;
        size_t capacity = 0;
        while (::getline(&line, &capacity, out) > 0)
            if (line[0] == '{') rss.push_back(ResidentKb(pid));
        std::free(line);
        std::fclose(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
    } else {
        ::close(pipeFds[0]);
    }
    std::filesystem::remove_all(data);
    return rss;
}

void Soak(benchmark::State& state) {
    const int levels = Levels();
    std::vector<long> rss;
    for (auto _ : state) rss = Soak(levels);
    if (rss.size() < 101) {
        state.SkipWithError("the run ended before level 101");
        return;
    }
    // Least squares over levels 100.. (level n is rss[n - 1]).
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 99; i < rss.size(); ++i) {
        const double x = static_cast<double>(i + 1), y = static_cast<double>(rss[i]);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    state.counters["levels"] = static_cast<double>(rss.size());
    state.counters["kb_per_level"] = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    state.counters["rss_level100_mb"] = static_cast<double>(rss[99]) / 1024.0;
    state.counters["rss_last_mb"] = static_cast<double>(rss.back()) / 1024.0;
    state.counters["growth_mb"] = static_cast<double>(rss.back() - rss[99]) / 1024.0;
    state.counters["rss_max_from_level100_mb"] = static_cast<double>(*std::max_element(rss.begin() + 99, rss.end())) / 1024.0;
    const auto median = [](std::vector<long> values) {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
        return static_cast<double>(values[values.size() / 2]);
    };
    const size_t window = std::min<size_t>(100, rss.size() - 99);
    const double first = median({rss.begin() + 99, rss.begin() + 99 + static_cast<std::ptrdiff_t>(window)});
    const double last = median({rss.end() - static_cast<std::ptrdiff_t>(window), rss.end()});
    state.counters["median_growth_mb"] = (last - first) / 1024.0;
    if (const char* csv = std::getenv("SOAK_CSV"); csv && *csv) {
        std::ofstream out(csv);
        out << "level,kb\n";
        for (size_t i = 0; i < rss.size(); ++i) out << i + 1 << ',' << rss[i] << '\n';
    }
}
BENCHMARK(Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
