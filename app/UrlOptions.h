#pragma once
// The browser build's command line: the page address's query. `?seed=N`,
// `?autoplay=1&levels=N`, `?ads=fill%3D0.5,latency%3D1` and `?verbose=1` mean what the
// options of the same names mean on the desktop, and are checked by the same parser.
// Flags take 1/true/yes/on (or no value) and 0/false/no/off. Parameters the game does not
// know (tracking tags and the like) are left alone. A page names no files: in place of
// `--script FILE`, `?commands=wait 40;tap-ui PlayButton` carries the script's lines
// themselves (';' or a newline between them), which the page hands to the game as a file.
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

namespace App {

/// `text` with %XX escapes and '+' (a space) decoded; a malformed escape stays as written.
std::string DecodeUrlComponent(std::string_view text);

/// The command-line arguments a query stands for (without the program name), in the order
/// the parameters came. Throws std::invalid_argument for a flag with a value that is not a
/// yes or a no.
std::vector<std::string> UrlQueryArguments(std::string_view query);

/// The script text of a query's `commands` parameter, one command a line (empty when there
/// is none; the last one counts when it is given twice).
std::string UrlScriptText(std::string_view query);

/// Options from a query ("?seed=3&autoplay=1", with or without '?' or a '#...' fragment);
/// errors come back as from ParseOptions: one line on standard error and exit code 2.
ParseResult ParseUrlQuery(std::string_view query);

}  // namespace App
