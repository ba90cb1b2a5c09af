// The browser side of the small platform services: frames on the page's animation timer,
// the persistent folder on IndexedDB, and the vibration call as the haptics device.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <sstream>

#include "engine/platform/Heap.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PersistentFiles.h"
#include "engine/platform/PlatformDevices.h"
#include "engine/platform/ShaderSource.h"
#include "engine/platform/web/WebHaptics.h"

namespace Engine {

namespace {

struct LoopState {
    std::function<bool()> frame;
    std::function<void()> finished;
};

LoopState& Loop() {
    static LoopState state;
    return state;
}

void LoopFrame() {
    LoopState& loop = Loop();
    if (loop.frame && loop.frame()) return;
    emscripten_cancel_main_loop();
    loop.frame = nullptr;
    if (auto finished = std::move(loop.finished)) finished();
}

std::function<void()>& MountReady() {
    static std::function<void()> ready;
    return ready;
}

// Mounts IndexedDB at `dir` and loads what it holds; calls back when done. Pushes are
// merged: one runs at a time, and a request during a push runs once it has finished; a
// failed push is tried again three times before it is reported.
// A hidden page pushes too, as a page being closed may get no other chance.
EM_JS(void, plunger_mount_idbfs, (const char* dir), {
    var path = UTF8ToString(dir);
    try {
        FS.mkdirTree(path);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, path);
    var sync = Module.plungerSync = {busy : false, again : false, count : 0, failures : 0};
    sync.push = function() {
        if (sync.busy) {
            sync.again = true;
            return;
        }
        sync.busy = true;
        FS.syncfs(false, function(err) {
            if (err && sync.failures < 3) {
                // A file can go while a push reads the folder (SQLite's journal comes and
                // goes): the push is made again, over the folder as it is by then.
                sync.failures += 1;
                setTimeout(function() {
                    sync.busy = false;
                    sync.again = false;
                    sync.push();
                }, 200);
                return;
            }
            sync.busy = false;
            sync.failures = 0;
            sync.count += 1;
            if (err) console.warn("plunger: saving to IndexedDB failed: " + err);
            if (sync.again) {
                sync.again = false;
                sync.push();
            }
        });
    };
    document.addEventListener("visibilitychange", function() {
        if (document.hidden) sync.push();
    });
    FS.syncfs(true, function(err) {
        if (err) console.warn("plunger: stored progress could not be loaded: " + err);
        _plunger_persistent_ready();
    });
});

EM_JS(void, plunger_push_idbfs, (), {
    if (Module.plungerSync) Module.plungerSync.push();
});

// The notes of one file: one localStorage entry holding {"cleared": bool, "values": {key:
// int or null}}. A page without the storage (some private modes) keeps no notes.
EM_JS(void, plunger_note_value, (const char* file, const char* key, int hasValue, int value), {
    try {
        var name = "plunger:" + UTF8ToString(file);
        var notes = JSON.parse(localStorage.getItem(name) || "null") || {cleared : false, values : {}};
        notes.values[UTF8ToString(key)] = hasValue ? value : null;
        localStorage.setItem(name, JSON.stringify(notes));
    } catch (e) {
    }
});

EM_JS(void, plunger_note_cleared, (const char* file), {
    try {
        localStorage.setItem("plunger:" + UTF8ToString(file), JSON.stringify({cleared : true, values : {}}));
    } catch (e) {
    }
});

// The notes as lines: "cleared" first when they say so, then "key=value" or "key=" (removed).
EM_JS(char*, plunger_notes_of, (const char* file), {
    var lines = [];
    try {
        var notes = JSON.parse(localStorage.getItem("plunger:" + UTF8ToString(file)) || "null");
        if (notes && typeof notes == "object") {
            if (notes.cleared) lines.push("cleared");
            var values = notes.values || {};
            for (var key in values) {
                var v = values[key];
                if (key.indexOf("=") < 0 && key.indexOf("\n") < 0 && (v === null || (Number.isInteger(v) && v >= -2147483648 && v <= 2147483647)))
                    lines.push(key + "=" + (v === null ? "" : v));
            }
        }
    } catch (e) {
    }
    return stringToNewUTF8(lines.join("\n"));
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void plunger_persistent_ready() {
    if (auto ready = std::move(MountReady())) ready();
}

bool MainLoop::Blocks() { return false; }

void MainLoop::Run(std::function<bool()> frame, std::function<void()> finished) {
    Loop().frame = std::move(frame);
    Loop().finished = std::move(finished);
    emscripten_set_main_loop(LoopFrame, 0, 0);
}

void PersistentFiles::Mount(const std::filesystem::path& dir, std::function<void()> ready) {
    MountReady() = std::move(ready);
    plunger_mount_idbfs(dir.string().c_str());
}

void PersistentFiles::Changed() { plunger_push_idbfs(); }

void PersistentFiles::NoteValue(const std::filesystem::path& file, const std::string& key, std::optional<int> value) {
    plunger_note_value(file.string().c_str(), key.c_str(), value.has_value(), value.value_or(0));
}

void PersistentFiles::NoteCleared(const std::filesystem::path& file) { plunger_note_cleared(file.string().c_str()); }

PersistentFiles::Notes PersistentFiles::NotesOf(const std::filesystem::path& file) {
    char* text = plunger_notes_of(file.string().c_str());
    std::istringstream lines(text);
    free(text);
    Notes notes;
    for (std::string line; std::getline(lines, line);) {
        if (line == "cleared") {
            notes.cleared = true;
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::optional<int> value;
        if (eq + 1 < line.size()) value = std::stoi(line.substr(eq + 1));
        notes.values.emplace_back(line.substr(0, eq), value);
    }
    return notes;
}

ShaderDialect NativeShaderDialect() { return ShaderDialect::GlslEs300; }

std::unique_ptr<HapticsDevice> MakeHapticsDevice() { return std::make_unique<WebHaptics>(); }

// One heap and no helper threads of its own: nothing is held apart to hand back.
void Heap::ReturnFreePages() {}

}  // namespace Engine
