// The plunger page: options from the address's query, progress in the page's IndexedDB,
// every raised event and analytics report as a JSON line on the console, then the game.
// The app lives for the page's life, since the browser runs its frames after main returns.
#include <cstdlib>
#include <fstream>
#include <string>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "app/GameApp.h"
#include "app/UrlOptions.h"
#include "engine/platform/PersistentFiles.h"

namespace {

EM_JS(char*, plunger_page_query, (), {
    var query = location.search || "";
    var size = lengthBytesUTF8(query) + 1;
    var out = _malloc(size);
    stringToUTF8(query, out, size);
    return out;
});

/// Start-up phases on the page's timeline, for the load-time figures.
EM_JS(void, plunger_mark, (const char* name), { performance.mark(UTF8ToString(name)); });

constexpr const char* kDataDir = "/persistent";
constexpr const char* kAssetsDir = "/assets";
/// Where the address's commands are put for the script runner (the page's memory, not its storage).
constexpr const char* kScriptFile = "/tmp/page-script.txt";

}  // namespace

int main() {
    plunger_mark("plunger-main");
    char* rawQuery = plunger_page_query();
    const std::string query = rawQuery;
    std::free(rawQuery);
    App::ParseResult parsed = App::ParseUrlQuery(query);
    if (!parsed.options) return parsed.exitCode;
    App::Options options = *parsed.options;
    options.dataDir = kDataDir;
    options.assetsDir = kAssetsDir;
    options.traceEvents = "-";
    if (const std::string commands = App::UrlScriptText(query); !commands.empty()) {
        std::ofstream(kScriptFile) << commands;
        options.script = kScriptFile;
    }
    Engine::PersistentFiles::Mount(kDataDir, [options] {
        plunger_mark("plunger-storage-loaded");
        static App::GameApp* app = new App::GameApp(options);
        // A page going away ends the run as quitting the desktop game does.
        emscripten_set_beforeunload_callback(nullptr, [](int, const void*, void*) -> const char* {
            app->Shutdown();
            return nullptr;
        });
        app->Run();
    });
    return 0;
}
