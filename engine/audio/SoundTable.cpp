/*
 * Turns the parsed JSON of a sound table into a SoundTable and answers look-ups on the result.
 * Parse makes a TableParser for a single document; its Read checks the root's keys, fills both row
 * maps, then the music list, all through one ContentReader. Each Scope opened on the way down adds
 * a step to the place an error names, so scopes have to nest exactly as the JSON does. Find,
 * EventNames and SoundNames work on the finished table alone.
 */
#include "engine/audio/SoundTable.h"

#include <algorithm>
#include <set>

#include "engine/assets/ContentReader.h"

namespace Engine {

using nlohmann::json;

namespace {

class TableParser {
public:
    explicit TableParser(const std::string& file) : in_(file) {}

    SoundTable Read(const json& root) {
        SoundTable t;
        in_.RequireObject(root, {"events", "moments", "music"});
        ReadRows(root, "events", t.events);
        ReadRows(root, "moments", t.moments);
        // Runs once both maps are full. Find searches events first, so a moment sharing an event's
        // name could never be reached; the clash is therefore an error.
        for (const auto& [name, row] : t.moments) {
            if (t.events.count(name)) {
                ContentReader::Scope s(in_, "moments");
                ContentReader::Scope n(in_, name);
                in_.Fail("'" + name + "' is already a row of 'events'");
            }
        }
        if (const json* m = ContentReader::Find(root, "music")) {
            ContentReader::Scope s(in_, "music");
            if (m->is_array()) {
                for (size_t i = 0; i < m->size(); ++i) {
                    ContentReader::Scope n(in_, std::to_string(i));
                    // The pointer is spelled out beside the scopes because it is stored in the
                    // Music entry and outlives the parse. The second loop of a list gets
                    // "/music/1".
                    t.music.push_back(ReadMusic((*m)[i], "/music/" + std::to_string(i)));
                }
            } else {
                // A lone object becomes a list of one, with no index in its pointer, so users of
                // the table handle just one shape.
                t.music.push_back(ReadMusic(*m, "/music"));
            }
        }
        return t;
    }

private:
    SoundTable::Music ReadMusic(const json& m, std::string pointer) {
        in_.RequireObject(m, {"sound", "volume", "fade", "startOn", "stopOn"});
        SoundTable::Music music;
        music.pointer = std::move(pointer);
        music.sound = in_.RequiredString(m, "sound");
        // The fallback is the field's own initialiser, so the default volume and fade are set in
        // the struct alone.
        music.volume = in_.OptionalNumber(m, "volume", music.volume, 0.0f, 4.0f);
        music.fade = in_.OptionalNumber(m, "fade", music.fade, 0.0f, 10.0f);
        in_.ForEach(m, "startOn", [&](const json& v) { music.startOn.push_back(in_.String(v)); });
        in_.ForEach(m, "stopOn", [&](const json& v) { music.stopOn.push_back(in_.String(v)); });
        return music;
    }

    void ReadRows(const json& root, const char* section, std::map<std::string, SoundTable::Row>& rows) {
        const json* s = ContentReader::Find(root, section);
        // An absent section is allowed and leaves its map empty.
        if (!s) return;
        ContentReader::Scope scope(in_, section);
        if (!s->is_object()) in_.Fail(std::string("expected an object, found ") + s->type_name());
        for (auto it = s->begin(); it != s->end(); ++it) {
            ContentReader::Scope row(in_, it.key());
            rows[it.key()] = ReadRow(it.value());
        }
    }

    SoundTable::Row ReadRow(const json& v) {
        SoundTable::Row r;
        in_.RequireObject(v, {"sound", "volume", "pitch", "gap", "pan", "series"});
        r.sound = in_.RequiredString(v, "sound");
        r.volume = in_.OptionalNumber(v, "volume", 1.0f, 0.0f, 4.0f);
        // Without "pitch" the range stays 1 to 1. A single number sets both ends, so 1.2 gives a
        // fixed pitch, while [0.95, 1.05] gives a range.
        if (const json* p = ContentReader::Find(v, "pitch")) {
            ContentReader::Scope s(in_, "pitch");
            if (p->is_array()) {
                // The indexing below relies on exactly two entries, so this check has to come
                // first.
                if (p->size() != 2) in_.Fail("expected a number or [lowest, highest]");
                {
                    // The inner block closes scope "0" before "1" opens; otherwise an error in the
                    // second number would be placed at pitch/0/1.
                    ContentReader::Scope a(in_, "0");
                    r.pitchMin = in_.Number((*p)[0], 0.1f, 4.0f);
                }
                ContentReader::Scope b(in_, "1");
                r.pitchMax = in_.Number((*p)[1], 0.1f, 4.0f);
                // Equal ends pass. Scope "1" is still open, so the error points at the second
                // number.
                if (r.pitchMax < r.pitchMin) in_.Fail("the highest pitch is below the lowest");
            } else {
                r.pitchMin = r.pitchMax = in_.Number(*p, 0.1f, 4.0f);
            }
        }
        r.gap = in_.OptionalNumber(v, "gap", 0.0f, 0.0f, 60.0f);
        r.pan = in_.OptionalNumber(v, "pan", 0.0f, -1.0f, 1.0f);
        if (const json* s = ContentReader::Find(v, "series")) {
            ContentReader::Scope scope(in_, "series");
            in_.RequireObject(*s, {"window", "semitones", "steps"});
            SoundTable::Series series;
            series.window = in_.RequiredNumber(*s, "window", 0.0f, 60.0f);
            series.semitones = in_.OptionalNumber(*s, "semitones", series.semitones, -24.0f, 24.0f);
            // Read as a float, then cut to a whole number: 12.7 becomes 12.
            series.steps =
                static_cast<int>(in_.OptionalNumber(*s, "steps", static_cast<float>(series.steps), 1.0f, 48.0f));
            r.series = series;
        }
        return r;
    }

    ContentReader in_;
};

}  // namespace

SoundTable SoundTable::Parse(const json& document, const std::string& file) { return TableParser(file).Read(document); }

// The pointer leads into this table's own maps, so it must not outlive the table or the row.
const SoundTable::Row* SoundTable::Find(const std::string& name) const {
    if (auto it = events.find(name); it != events.end()) return &it->second;
    if (auto it = moments.find(name); it != moments.end()) return &it->second;
    return nullptr;
}

// Moments are left out because they have no event to listen for. The set sorts the names and
// merges repeats, such as an event that has a row and also starts a loop.
std::vector<std::string> SoundTable::EventNames() const {
    std::set<std::string> names;
    for (const auto& [name, row] : events) names.insert(name);
    for (const Music& loop : music) {
        names.insert(loop.startOn.begin(), loop.startOn.end());
        names.insert(loop.stopOn.begin(), loop.stopOn.end());
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> SoundTable::SoundNames() const {
    std::set<std::string> names;
    for (const auto& [name, row] : events) names.insert(row.sound);
    for (const auto& [name, row] : moments) names.insert(row.sound);
    for (const Music& loop : music) names.insert(loop.sound);
    return {names.begin(), names.end()};
}

}  // namespace Engine
