// Real play on a real window: the plunger executable plays level 1 by itself (windowed
// --autoplay) while it records every frame (--frame-stats), against a bare SDL2 + GL
// program of the same size that only clears and swaps, run by this benchmark in the same
// session with the same settings. Both are separate processes, as a player's game is, so
// start-up, the driver's thread count and peak memory are theirs alone.
//
//   Play/WxH/threads:T    median frame of the game (pacing sleep left out), with the
//                         bare frame, main-thread CPU before the swap and the share of
//                         frames over 16.7 ms as counters
//   Startup/WxH           spawn to first frame shown, the game against the bare program,
//                         and the headless game's start to its first frame
//   GpuCounts/WxH/msaa:M  what the GPU is asked per frame of play (--gpu-stats): draw calls,
//                         triangles, fragments rasterised and passing depth per window
//                         pixel, bytes uploaded; median and largest over the play frames,
//                         and per pass (backdrop, opaque, ..., ui) on standard error. Counts,
//                         not times: the machine's load does not move them. msaa:-1 is the
//                         default path of this driver, msaa:4 the path a phone's GPU takes
//                         (--msaa 4 --render-scale 1)
//   PeakMemory/WxH        peak resident memory of the windowed game against the bare one,
//                         and against the bare program drawing one shaded triangle a frame
//                         (what compiling a shader and drawing at all costs in the driver)
//
// Needs a display big enough for 1080 x 1920:
//   xvfb-run -a -s "-screen 0 1080x1920x24" BUILD/bench/PlayBench
// threads:2 sets LP_NUM_THREADS=2 (Mesa's software rasteriser on two threads, standing in
// for a weak phone GPU); threads:0 leaves the driver's default. PLUNGER_EXE picks another
// game executable to time (an older build, say). Skips (exit 0) without a display.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace {

constexpr int kPlayFrames = 600;
constexpr int kSkipFrames = 60;
constexpr int kCountedFrames = 1800;  // level 1 to its success screen and into level 2  // the splash and the first draws (shader compiles) are start-up, not play

int64_t MonotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string GameExe() {
    if (const char* exe = std::getenv("PLUNGER_EXE"); exe && *exe) return exe;
    return PLUNGER_EXE;
}

/// What one child run reports.
struct RunStats {
    bool ok = false;
    std::vector<double> frameMs, cpuMs;
    /// The main thread's CPU from one frame shown to the next, the pacing wait included.
    std::vector<double> swapToSwapCpuMs;
    /// Each frame's CPU time over all threads: on a busy machine a steadier measure of a
    /// software-rasterised frame's work than its wall time.
    std::vector<double> processCpuMs;
    double startMs = 0.0;  // spawn to first frame shown
    long peakRssKb = 0;
};

/// Spawns `args` with `threads` (0: unset) and waits; reads the JSON the child wrote.
RunStats Run(std::vector<std::string> args, const std::filesystem::path& statsFile, int threads) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("LP_NUM_THREADS=", 0) != 0) env.emplace_back(*e);
    }
    if (threads > 0) env.push_back("LP_NUM_THREADS=" + std::to_string(threads));
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::filesystem::remove(statsFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int64_t spawned = MonotonicNs();
    pid_t pid = 0;
    RunStats out;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return out;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
    std::ifstream in(statsFile);
    if (!in) return out;
    const nlohmann::json stats = nlohmann::json::parse(in, nullptr, false);
    if (stats.is_discarded()) return out;
    out.frameMs = stats.value("frameTimesMs", std::vector<double>{});
    out.cpuMs = stats.value("cpuTimesMs", std::vector<double>{});
    out.processCpuMs = stats.value("processCpuTimesMs", std::vector<double>{});
    out.swapToSwapCpuMs = stats.value("swapToSwapCpuTimesMs", std::vector<double>{});
    out.startMs = static_cast<double>(stats.value("firstFrameMonotonicNs", int64_t{0}) - spawned) / 1e6;
    out.peakRssKb = stats.value("peakRssKb", 0L);
    out.ok = !out.frameMs.empty();
    return out;
}

std::filesystem::path Scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("plunger-playbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

RunStats Bare(int w, int h, int frames, int threads, bool triangle = false) {
    const auto file = Scratch() / "bare.json";
    return Run({Self(), triangle ? "--bare-triangle" : "--bare", std::to_string(w), std::to_string(h),
                std::to_string(frames), file.string()},
               file, threads);
}

RunStats Game(int w, int h, int frames, int threads, bool headless = false, std::vector<std::string> extra = {}) {
    const auto file = Scratch() / "game.json";
    const auto data = Scratch() / "data";
    std::filesystem::remove_all(data);
    std::vector<std::string> args{GameExe(), "--seed", "1", "--data-dir", data.string(), "--resolution",
                                  std::to_string(w) + "x" + std::to_string(h), "--frames", std::to_string(frames),
                                  "--frame-stats", file.string()};
    if (headless) args.push_back("--headless");
    else args.push_back("--autoplay");
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args, file, threads);
}

std::vector<double> Play(const std::vector<double>& v) {
    return v.size() > kSkipFrames ? std::vector<double>(v.begin() + kSkipFrames, v.end()) : v;
}

void BM_Play(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    std::vector<double> game, bare, cpu, process, swapToSwap;
    double over = 0.0, frames = 0.0;
    for (auto _ : state) {
        const RunStats b = Bare(w, h, 300, threads);
        const RunStats g = Game(w, h, kPlayFrames, threads);
        if (!b.ok || !g.ok) {
            state.SkipWithError("a child run failed (is there a display? is plunger built?)");
            return;
        }
        const auto played = Play(g.frameMs);
        game.push_back(Median(played));
        bare.push_back(Median(Play(b.frameMs)));
        cpu.push_back(Median(Play(g.cpuMs)));
        process.push_back(Median(Play(g.processCpuMs)));
        swapToSwap.push_back(Median(Play(g.swapToSwapCpuMs)));
        over += static_cast<double>(std::count_if(played.begin(), played.end(), [](double ms) { return ms > 1000.0 / 60.0; }));
        frames += static_cast<double>(played.size());
        state.SetIterationTime(game.back() / 1000.0);
    }
    state.counters["bare_ms"] = Median(bare);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["process_cpu_ms"] = Median(process);
    state.counters["cpu_swap_to_swap_ms"] = Median(swapToSwap);
    state.counters["over_16_7"] = frames > 0 ? over / frames : 0.0;
    state.counters["x_bare"] = Median(bare) > 0 ? Median(game) / Median(bare) : 0.0;
}

void BM_Startup(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    std::vector<double> game, bare, headless;
    for (auto _ : state) {
        const RunStats b = Bare(w, h, 1, 2);
        const RunStats g = Game(w, h, 1, 2);
        const RunStats hl = Game(w, h, 1, 2, true);
        if (!b.ok || !g.ok || !hl.ok) {
            state.SkipWithError("a child run failed");
            return;
        }
        game.push_back(g.startMs);
        bare.push_back(b.startMs);
        headless.push_back(hl.startMs);
        state.SetIterationTime(g.startMs / 1000.0);
    }
    state.counters["bare_ms"] = Median(bare);
    state.counters["headless_ms"] = Median(headless);
    state.counters["x_bare"] = Median(bare) > 0 ? Median(game) / Median(bare) : 0.0;
}

void BM_PeakMemory(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    double game = 0, bare = 0, triangle = 0;
    for (auto _ : state) {
        const RunStats b = Bare(w, h, 300, 2);
        const RunStats t = Bare(w, h, 300, 2, true);
        const RunStats g = Game(w, h, kPlayFrames, 2);
        if (!b.ok || !t.ok || !g.ok) {
            state.SkipWithError("a child run failed");
            return;
        }
        game = std::max(game, static_cast<double>(g.peakRssKb));
        bare = std::max(bare, static_cast<double>(b.peakRssKb));
        triangle = std::max(triangle, static_cast<double>(t.peakRssKb));
        state.SetIterationTime(0.001);
    }
    state.counters["game_MB"] = game / 1024.0;
    state.counters["bare_MB"] = bare / 1024.0;
    state.counters["triangle_MB"] = triangle / 1024.0;
    state.counters["x_bare"] = bare > 0 ? game / bare : 0.0;
    state.counters["x_triangle"] = triangle > 0 ? game / triangle : 0.0;
}

/// Median and largest of `v`.
std::pair<double, double> MedianMax(const std::vector<double>& v) {
    return {Median(v), v.empty() ? 0.0 : *std::max_element(v.begin(), v.end())};
}

void BM_GpuCounts(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int msaa = static_cast<int>(state.range(2));
    const auto file = Scratch() / "gpu.json";
    // A script of nothing keeps every frame at 1/60 s of game time: the same frames of
    // play on a busy machine as on a quiet one, so the counts repeat.
    const auto script = Scratch() / "fixed-step.txt";
    std::ofstream(script) << "# fixed 1/60 s frames\n";
    std::vector<std::string> extra{"--gpu-stats", file.string(), "--script", script.string()};
    if (msaa >= 0) extra.insert(extra.end(), {"--msaa", std::to_string(msaa), "--render-scale", "1"});
    nlohmann::json stats;
    for (auto _ : state) {
        std::filesystem::remove(file);
        const RunStats g = Game(w, h, kCountedFrames, 0, false, extra);
        std::ifstream in(file);
        if (!g.ok || !in) {
            state.SkipWithError("the game's run failed (is there a display? is plunger built?)");
            return;
        }
        stats = nlohmann::json::parse(in, nullptr, false);
        if (stats.is_discarded() || !stats.contains("frames")) {
            state.SkipWithError("unreadable --gpu-stats file");
            return;
        }
        state.SetIterationTime(0.001);
    }
    const double pixels = double(w) * double(h);
    const auto& passes = stats["passes"];
    const auto& frames = stats["frames"];
    std::vector<double> draws, triangles, fragments, passed, upload, textures;
    // Per pass: fragments rasterised and passing depth per window pixel.
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> byPass;
    double uploadFrames = 0, uploadTotal = 0;
    for (size_t f = kSkipFrames; f < frames.size(); ++f) {
        const auto& frame = frames[f];
        double d = 0, t = 0, fr = 0, dp = 0, up = 0;
        for (const auto& pass : passes) {
            const std::string name = pass.get<std::string>();
            const auto& p = frame[name];
            d += p["draws"].get<double>();
            t += p["triangles"].get<double>();
            fr += p["fragments"].get<double>();
            dp += p["depthPassed"].get<double>();
            up += p["uploadBytes"].get<double>();
            byPass[name].first.push_back(p["fragments"].get<double>() / pixels);
            byPass[name].second.push_back(p["depthPassed"].get<double>() / pixels);
        }
        draws.push_back(d);
        triangles.push_back(t);
        fragments.push_back(fr / pixels);
        passed.push_back(dp / pixels);
        upload.push_back(up);
        textures.push_back(frame["textureBytes"].get<double>());
        if (up > 64 * 1024) ++uploadFrames;
        uploadTotal += up;
    }
    auto put = [&](const std::string& name, const std::vector<double>& v, double scale = 1.0) {
        const auto [median, most] = MedianMax(v);
        state.counters[name + "_med"] = median * scale;
        state.counters[name + "_max"] = most * scale;
    };
    put("draws", draws);
    put("tris", triangles);
    put("frag_px", fragments);
    put("depth_px", passed);
    put("upload_KB", upload, 1.0 / 1024.0);
    state.counters["frames_over_64KB"] = uploadFrames;
    state.counters["upload_MB_all"] = uploadTotal / 1048576.0;
    state.counters["textures_MB_max"] = MedianMax(textures).second / 1048576.0;
    const bool counted = stats.value("pipelineStatistics", false) && stats.value("samplesPassed", false);
    std::fprintf(stderr, "GpuCounts %dx%d msaa %d (%s; %s): per window pixel, median / largest of %zu play frames\n", w, h,
                 msaa, stats.value("renderer", std::string("?")).c_str(),
                 counted ? "fragments and depth counted by the GPU" : "this driver counts no fragments: -1",
                 frames.size() > kSkipFrames ? frames.size() - kSkipFrames : 0);
    for (const auto& pass : passes) {
        const auto& [fr, dp] = byPass[pass.get<std::string>()];
        std::fprintf(stderr, "  %-13s rasterised %5.2f / %5.2f   passing depth %5.2f / %5.2f\n",
                     pass.get<std::string>().c_str(), MedianMax(fr).first, MedianMax(fr).second, MedianMax(dp).first,
                     MedianMax(dp).second);
    }
}

BENCHMARK(BM_Play)
    ->ArgNames({"w", "h", "threads"})
    ->Args({540, 960, 2})
    ->Args({1080, 1920, 2})
    ->Args({540, 960, 0})
    ->Args({1080, 1920, 0})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpuCounts)
    ->ArgNames({"w", "h", "msaa"})
    ->Args({540, 960, -1})
    ->Args({1080, 1920, 4})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->ArgNames({"w", "h"})->Args({540, 960})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->ArgNames({"w", "h"})->Args({540, 960})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// One GLSL program and a triangle's buffers: the least a program that draws anything
/// with shaders makes the driver do (compile, link, and at the first draw JIT-compile).
GLuint TriangleProgram() {
    static const char* kVertex =
        "#version 330 core\nlayout(location = 0) in vec2 aPos;\nout vec2 vUv;\n"
        "void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
    static const char* kFragment =
        "#version 330 core\nin vec2 vUv;\nuniform vec4 uColor;\nout vec4 fragColor;\n"
        "void main() { fragColor = uColor * vec4(vUv, 1.0, 1.0); }\n";
    const GLuint program = glCreateProgram();
    for (auto [kind, source] : {std::pair{GL_VERTEX_SHADER, kVertex}, std::pair{GL_FRAGMENT_SHADER, kFragment}}) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) return 0;
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const float corners[] = {-0.8f, -0.8f, 0.8f, -0.8f, 0.0f, 0.8f};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    return program;
}

/// The bare program: SDL2, a GL 3.3 core window, clear and swap `frames` times; with
/// `triangle`, one shaded triangle drawn in every frame too.
int BareMain(int w, int h, int frames, const char* statsPath, bool triangle) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    SDL_GL_SetSwapInterval(0);
    const GLuint program = triangle ? TriangleProgram() : 0;
    if (triangle && program == 0) return 1;
    std::vector<double> frameMs, cpuMs;
    int64_t first = 0;
    for (int i = 0; i < frames; ++i) {
        const int64_t start = MonotonicNs(), cpu = ThreadCpuNs();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.62f, 0.80f, 0.95f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (program) {
            glUseProgram(program);
            glUniform4f(glGetUniformLocation(program, "uColor"), 1.0f, 0.6f, 0.2f, 1.0f);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        cpuMs.push_back(static_cast<double>(ThreadCpuNs() - cpu) / 1e6);
        SDL_GL_SwapWindow(window);
        const int64_t end = MonotonicNs();
        if (i == 0) first = end;
        frameMs.push_back(static_cast<double>(end - start) / 1e6);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::ofstream(statsPath) << nlohmann::json{{"frameTimesMs", frameMs},
                                               {"cpuTimesMs", cpuMs},
                                               {"firstFrameMonotonicNs", first},
                                               {"peakRssKb", usage.ru_maxrss}}
                                    .dump();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && (std::string(argv[1]) == "--bare" || std::string(argv[1]) == "--bare-triangle"))
        return BareMain(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), argv[5],
                        std::string(argv[1]) == "--bare-triangle");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "PlayBench: skipped, no display (DISPLAY is not set)\n");
        std::fprintf(stderr, "  run it as: xvfb-run -a -s \"-screen 0 1080x1920x24\" %s\n", argv[0]);
        return 0;
    }
    benchmark::AddCustomContext("game", GameExe());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Scratch());
    return 0;
}
