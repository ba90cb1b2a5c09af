#pragma once
// Which sound answers which moment of the game, as content (audio/SoundTable.json). A
// row is keyed by the name of a catalogue event ("events") or of a moment that has no
// event, such as a button press ("moments"), and says which sound plays, how loud,
// within what pitch range, and how soon it may repeat. The music section names a loop
// and the events that start and stop it, or lists several loops (one for play, a calmer
// one for the screens around it): one loop plays at a time, and starting another fades
// out the one playing. A plain value owned by AudioSystem.
//
//   {"events":  {"PlungerShoot": {"sound": "PlungerShot", "volume": 0.8,
//                                 "pitch": [0.95, 1.05], "gap": 0.05, "pan": 0}},
//    "moments": {"ButtonPressed": {"sound": "Button"},
//                "CoinChime": {"sound": "Coin",
//                              "series": {"window": 0.6, "semitones": 1, "steps": 12}}},
//    "music":   [{"sound": "Music", "volume": 0.35, "fade": 0.4,
//                 "startOn": ["GameStarted"], "stopOn": ["GameSucceed"]},
//                {"sound": "MusicCalm", "startOn": ["Reset", "GamePostSucceed"]}]}
//
// A series raises the pitch by `semitones` for each repeat that comes within `window`
// seconds of the previous one, up to `steps` times, then starts again from the bottom
// once the repeats stop.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

struct SoundTable {
    struct Series {
        float window = 0;     ///< seconds within which a repeat climbs
        float semitones = 1;  ///< climb per repeat
        int steps = 8;        ///< highest step
    };
    struct Row {
        std::string sound;  ///< name of the sound (its recipe file's name)
        float volume = 1;
        float pitchMin = 1;  ///< random pitch in [pitchMin, pitchMax] each time
        float pitchMax = 1;
        float gap = 0;  ///< seconds; a repeat sooner than this is dropped
        float pan = 0;
        std::optional<Series> series;
    };
    struct Music {
        std::string sound;
        float volume = 0.35f;
        float fade = 0.4f;                 ///< seconds of fade when stopped
        std::vector<std::string> startOn;  ///< events that start the loop (if not playing)
        std::vector<std::string> stopOn;   ///< events that fade it out
        /// Where the loop sits in the content ("/music" or "/music/1"), for messages.
        std::string pointer = "/music";
    };

    std::map<std::string, Row> events;
    std::map<std::string, Row> moments;
    /// The loops, in the table's order (empty: no music).
    std::vector<Music> music;

    /// Reads and checks a table; errors name `file` and the JSON pointer.
    static SoundTable Parse(const nlohmann::json& document, const std::string& file);

    /// The row for a name, from either section; null when none.
    const Row* Find(const std::string& name) const;
    /// Every event name the table reacts to (rows and music triggers), sorted, once each.
    std::vector<std::string> EventNames() const;
    /// Every sound the table names.
    std::vector<std::string> SoundNames() const;
};

}  // namespace Engine
