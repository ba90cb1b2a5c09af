/*
 * Turns a page address's query into the argument list a desktop command line would give, so that
 * ParseOptions handles both. One walker splits and decodes the query for two readers: one maps
 * known names to options, the other picks out the `commands` script. Each reader walks the query
 * afresh and nothing is kept between calls. Names outside the table, `commands` among them, never
 * reach the option parser.
 */
#include "app/UrlOptions.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace App {

namespace {

struct UrlParameter {
    const char* name;
    const char* option;
    // When true, the option is passed alone or left out; when false, its value follows as a
    // separate argument.
    bool flag;
};

// The query names are the long options' names; the ones a browser run has no use for
// (files, folders, headless runs) are left out.
constexpr UrlParameter kParameters[] = {
    {"seed", "--seed", false},     {"autoplay", "--autoplay", true}, {"levels", "--levels", false},
    {"ads", "--ads", false},       {"verbose", "--verbose", true},   {"frames", "--frames", false},
    {"state-hash", "--state-hash", true},
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool FlagValue(const std::string& name, std::string value) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // decoded non-ASCII bytes can be.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    if (value.empty() || value == "1" || value == "true" || value == "yes" || value == "on") return true;
    if (value == "0" || value == "false" || value == "no" || value == "off") return false;
    throw std::invalid_argument("URL parameter " + name + "=" + value + ": expected 1 or 0");
}

}  // namespace

std::string DecodeUrlComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // Only a literal '+' means a space; an escaped one (%2B) comes out as '+'.
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // For example %3D gives 3 * 16 + 13 = 61, the '='.
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {

/// Calls `visit(name, value)` for every parameter of the query, decoded, in order.
template <class Visit>
void ForEachParameter(std::string_view query, Visit visit) {
    // The fragment goes first, so "?seed=3#a&b=1" yields only seed=3.
    if (const size_t hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        // Decoding comes after splitting, so an escaped '&' or '=' stays part of its name or
        // value. Only the first '=' splits the pair.
        visit(DecodeUrlComponent(pair.substr(0, eq)),
              eq == std::string_view::npos ? std::string() : DecodeUrlComponent(pair.substr(eq + 1)));
    }
}

}  // namespace

std::string UrlScriptText(std::string_view query) {
    std::string text;
    ForEachParameter(query, [&](const std::string& name, const std::string& value) {
        if (name != "commands") return;
        text = value;
        // This runs on decoded text, so %3B breaks a line too.
        std::replace(text.begin(), text.end(), ';', '\n');
        if (!text.empty() && text.back() != '\n') text.push_back('\n');
    });
    return text;
}

std::vector<std::string> UrlQueryArguments(std::string_view query) {
    // A parameter given twice takes its last value, as a hand-edited address means.
    std::vector<std::pair<const UrlParameter*, std::string>> given;
    ForEachParameter(query, [&](const std::string& name, const std::string& value) {
        const auto known = std::find_if(std::begin(kParameters), std::end(kParameters),
                                        [&](const UrlParameter& p) { return name == p.name; });
        if (known == std::end(kParameters)) return;
        // A repeat keeps its first position but takes the new value: "seed=1&levels=2&seed=3"
        // gives --seed 3 --levels 2.
        const auto earlier = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == known; });
        if (earlier != given.end()) {
            earlier->second = value;
        } else {
            given.emplace_back(known, value);
        }
    });
    std::vector<std::string> args;
    for (const auto& [parameter, value] : given) {
        if (parameter->flag) {
            // Flags are checked only once repeats are settled, so "verbose=maybe&verbose=1" is
            // accepted.
            if (FlagValue(parameter->name, value)) args.emplace_back(parameter->option);
        } else {
            args.emplace_back(parameter->option);
            args.push_back(value);
        }
    }
    return args;
}

ParseResult ParseUrlQuery(std::string_view query) {
    std::vector<std::string> args;
    try {
        args = UrlQueryArguments(query);
    } catch (const std::invalid_argument& e) {
        std::cerr << "plunger: " << e.what() << "\n";
        return {std::nullopt, 2};
    }
    args.insert(args.begin(), "plunger");
    std::vector<char*> argv;
    // These pointers reach into the strings of args, so args must not change from here until
    // ParseOptions returns.
    for (std::string& a : args) argv.push_back(a.data());
    // As in main's argv, a null ends the array and is not counted in argc.
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(args.size()), argv.data());
}

}  // namespace App
