#pragma once
// The executable's content tools, run instead of the game: the check of all content the
// game loads (--check-content: the levels as they play, every settings asset, template,
// image, font and sound recipe, and what start-up needs of them) and the track of one
// level as numbers (--dump-track), for the scripts that place content along it. Both need the content types registered, the
// store rooted at the assets folder and a current Runtime; they own nothing.
#include <ostream>
#include <string>

namespace App {

/// Prints one "file: /json/pointer: message" line per problem to `err`; 0 when the
/// content is sound, 2 otherwise.
int CheckContent(std::ostream& out, std::ostream& err);

/// Prints the track of `level` (a level number, or a template path inside the assets
/// folder) as one JSON object: its length, its stages and a point every `step` metres.
/// 0, or 2 with one line on `err` when the level cannot be read.
int DumpTrack(const std::string& level, std::ostream& out, std::ostream& err, double step = 0.1);

}  // namespace App
