// Checks a screenshot PNG against a few expectations, for the windowed smoke test:
//
//   ScreenshotCheck FILE [--expect-size WxH] [--not-blank]
//                        [--pixel X,Y~RRGGBB/TOL]... [--area X,Y,WxH~RRGGBB/TOL]...
//                        [--any X,Y,WxH~RRGGBB/TOL]... [--none X,Y,WxH~RRGGBB/TOL]...
//                        [--print X,Y]...
//                        [--contrast X,Y,WxH>=RATIO]...
//
// Coordinates are image pixels with (0, 0) at the TOP left, as any image viewer shows
// them (the engine's screen coordinates start at the bottom left; this tool does not).
// TOL is the largest difference allowed in any of the red, green and blue channels
// (0..255). --area checks every pixel of the W x H rectangle whose top-left is X,Y;
// --any wants at least one pixel there of that colour (a text drawn in its box); --none
// wants not one (something that must not show there).
// --not-blank fails a picture that is one flat colour (a clear that nothing drew over,
// a black frame from a broken context). Every check runs; each failure prints one line
// naming the file and what differed. --print X,Y writes a pixel's colour to standard
// output (for choosing expectations after the scene changed). --contrast measures a
// caption drawn in the box against what lies behind it: the background is the box's
// median luminance (a caption covers less than half of its box), the caption its
// darkest (rim, shadow) or lightest (face) few percent, whichever stands out more; the
// contrast ratio is the usual (L1 + 0.05) / (L2 + 0.05) of relative luminances. Exit code: 0 all passed, 1 a check failed, 2 bad
// arguments or an unreadable file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <stb_image.h>

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

enum class Mode { Pixel, Area, Any, None };

const char* OptionName(Mode mode) {
    switch (mode) {
        case Mode::Pixel: return "--pixel";
        case Mode::Area: return "--area";
        case Mode::Any: return "--any";
        case Mode::None: return "--none";
    }
    return "";
}

struct ColourCheck {
    Mode mode = Mode::Pixel;
    std::string written;  ///< as written, for messages
    int x = 0, y = 0, width = 1, height = 1;
    Rgb expected;
    int tolerance = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb At(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "ScreenshotCheck: %s\n"
                 "usage: ScreenshotCheck FILE [--expect-size WxH] [--not-blank] [--pixel X,Y~RRGGBB/TOL]...\n"
                 "                            [--area X,Y,WxH~RRGGBB/TOL]... [--any X,Y,WxH~RRGGBB/TOL]...\n"
                 "                            [--none X,Y,WxH~RRGGBB/TOL]... [--print X,Y]... [--contrast X,Y,WxH>=RATIO]...\n"
                 "                            (Y counts from the top row)\n",
                 problem.c_str());
    std::exit(2);
}

std::string Hex(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

bool ParseHexColour(const std::string& text, Rgb& out) {
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    out = {static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff), static_cast<int>(value & 0xff)};
    return true;
}

bool ParseInt(const std::string& text, int& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) return false;
    out = std::atoi(text.c_str());
    return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h) && w > 0 &&
           h > 0;
}

/// "X,Y~RRGGBB/TOL" for a pixel, "X,Y,WxH~RRGGBB/TOL" for an area.
std::optional<ColourCheck> ParseColourCheck(const std::string& written, Mode mode) {
    const bool area = mode != Mode::Pixel;
    ColourCheck check;
    check.mode = mode;
    check.written = written;
    const size_t tilde = written.find('~');
    const size_t slash = written.find('/', tilde == std::string::npos ? 0 : tilde);
    if (tilde == std::string::npos || slash == std::string::npos) return std::nullopt;
    const std::string where = written.substr(0, tilde);
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t comma = where.find(',', start);
        parts.push_back(where.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() != (area ? 3u : 2u)) return std::nullopt;
    if (!ParseInt(parts[0], check.x) || !ParseInt(parts[1], check.y)) return std::nullopt;
    if (area && !ParseSize(parts[2], check.width, check.height)) return std::nullopt;
    if (!ParseHexColour(written.substr(tilde + 1, slash - tilde - 1), check.expected)) return std::nullopt;
    if (!ParseInt(written.substr(slash + 1), check.tolerance) || check.tolerance > 255) return std::nullopt;
    return check;
}

int Difference(const Rgb& a, const Rgb& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

/// One line per failed check; returns the number of failures.
int RunColourCheck(const std::string& file, const Image& image, const ColourCheck& check) {
    const char* option = OptionName(check.mode);
    if (check.x + check.width > image.width || check.y + check.height > image.height) {
        std::fprintf(stderr, "%s: %s %s lies outside the %dx%d picture\n", file.c_str(), option, check.written.c_str(),
                     image.width, image.height);
        return 1;
    }
    int wrong = 0, worst = -1, nearest = 256;
    Rgb worstColour, nearestColour;
    int worstX = 0, worstY = 0;
    for (int y = check.y; y < check.y + check.height; ++y) {
        for (int x = check.x; x < check.x + check.width; ++x) {
            const Rgb got = image.At(x, y);
            const int d = Difference(got, check.expected);
            if (d > check.tolerance) ++wrong;
            if (d < nearest) {
                nearest = d;
                nearestColour = got;
            }
            if (d > worst) {
                worst = d;
                worstColour = got;
                worstX = x;
                worstY = y;
            }
        }
    }
    const int total = check.width * check.height;
    if (check.mode == Mode::Any) {
        if (wrong < total) return 0;
        std::fprintf(stderr, "%s: --any %s: no pixel of that colour there; nearest is %s, off by %d\n", file.c_str(),
                     check.written.c_str(), Hex(nearestColour).c_str(), nearest);
        return 1;
    }
    if (check.mode == Mode::None) {
        if (wrong == total) return 0;
        std::fprintf(stderr, "%s: --none %s: %d of %d pixels are of that colour; nearest is %s, off by %d\n",
                     file.c_str(), check.written.c_str(), total - wrong, total, Hex(nearestColour).c_str(), nearest);
        return 1;
    }
    if (wrong == 0) return 0;
    if (check.mode == Mode::Area) {
        std::fprintf(stderr, "%s: %s %s: %d of %d pixels differ; worst (%d,%d) is %s, off by %d\n", file.c_str(),
                     option, check.written.c_str(), wrong, total, worstX, worstY,
                     Hex(worstColour).c_str(), worst);
    } else {
        std::fprintf(stderr, "%s: pixel (%d,%d) from the top left is %s, expected %s within %d (off by %d)\n",
                     file.c_str(), check.x, check.y, Hex(worstColour).c_str(), Hex(check.expected).c_str(),
                     check.tolerance, worst);
    }
    return 1;
}

struct ContrastCheck {
    std::string written;
    int x = 0, y = 0, width = 1, height = 1;
    double minimum = 0.0;
};

/// "X,Y,WxH>=RATIO".
std::optional<ContrastCheck> ParseContrastCheck(const std::string& written) {
    ContrastCheck check;
    check.written = written;
    const size_t at = written.find(">=");
    if (at == std::string::npos) return std::nullopt;
    const std::string where = written.substr(0, at);
    const size_t c1 = where.find(','), c2 = c1 == std::string::npos ? c1 : where.find(',', c1 + 1);
    if (c2 == std::string::npos) return std::nullopt;
    if (!ParseInt(where.substr(0, c1), check.x) || !ParseInt(where.substr(c1 + 1, c2 - c1 - 1), check.y) ||
        !ParseSize(where.substr(c2 + 1), check.width, check.height))
        return std::nullopt;
    char* end = nullptr;
    const std::string ratio = written.substr(at + 2);
    check.minimum = std::strtod(ratio.c_str(), &end);
    if (ratio.empty() || *end != '\0' || !(check.minimum >= 1.0)) return std::nullopt;
    return check;
}

/// Relative luminance of an sRGB colour (0 black .. 1 white).
double Luminance(const Rgb& c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

int RunContrastCheck(const std::string& file, const Image& image, const ContrastCheck& check) {
    if (check.x + check.width > image.width || check.y + check.height > image.height) {
        std::fprintf(stderr, "%s: --contrast %s lies outside the %dx%d picture\n", file.c_str(), check.written.c_str(),
                     image.width, image.height);
        return 1;
    }
    std::vector<double> values;
    for (int y = check.y; y < check.y + check.height; ++y) {
        for (int x = check.x; x < check.x + check.width; ++x) values.push_back(Luminance(image.At(x, y)));
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double background = values[n / 2];
    const double dark = values[n * 3 / 100];
    const double light = values[std::min(n - 1, n * 97 / 100)];
    const double ratio = std::max(ContrastRatio(background, dark), ContrastRatio(background, light));
    std::printf("%s: --contrast %s: background luminance %.3f, caption %.3f / %.3f, ratio %.2f\n", file.c_str(),
                check.written.c_str(), background, dark, light, ratio);
    if (ratio >= check.minimum) return 0;
    std::fprintf(stderr, "%s: --contrast %s: the caption stands out %.2f:1 from its background, %.2f:1 wanted\n",
                 file.c_str(), check.written.c_str(), ratio, check.minimum);
    return 1;
}

/// A flat picture: fewer than 16 distinct colours at 5 bits a channel, or one colour
/// covering more than 98% of it.
int RunNotBlank(const std::string& file, const Image& image) {
    std::map<int, int> counts;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = image.At(x, y);
            ++counts[((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3)];
        }
    }
    int most = 0, mostKey = 0;
    for (const auto& [key, count] : counts) {
        if (count > most) {
            most = count;
            mostKey = key;
        }
    }
    const double share = static_cast<double>(most) / (static_cast<double>(image.width) * image.height);
    if (counts.size() >= 16 && share <= 0.98) return 0;
    const Rgb common{((mostKey >> 10) & 31) << 3, ((mostKey >> 5) & 31) << 3, (mostKey & 31) << 3};
    std::fprintf(stderr, "%s: looks blank: %zu distinct colour(s), %.1f%% of it near %s\n", file.c_str(),
                 counts.size(), share * 100.0, Hex(common).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    std::optional<std::pair<int, int>> expectSize;
    bool notBlank = false;
    std::vector<ColourCheck> checks;
    std::vector<ContrastCheck> contrasts;
    std::vector<std::pair<int, int>> prints;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--expect-size") {
            int w = 0, h = 0;
            const std::string size = value();
            if (!ParseSize(size, w, h)) Usage("--expect-size wants WxH, got '" + size + "'");
            expectSize = std::make_pair(w, h);
        } else if (arg == "--not-blank") {
            notBlank = true;
        } else if (arg == "--pixel" || arg == "--area" || arg == "--any" || arg == "--none") {
            const Mode mode = arg == "--pixel"  ? Mode::Pixel
                              : arg == "--area" ? Mode::Area
                              : arg == "--any"  ? Mode::Any
                                                : Mode::None;
            const std::string written = value();
            auto check = ParseColourCheck(written, mode);
            if (!check)
                Usage(arg + " wants " + (mode == Mode::Pixel ? "X,Y" : "X,Y,WxH") + "~RRGGBB/TOL, got '" + written + "'");
            checks.push_back(*check);
        } else if (arg == "--contrast") {
            const std::string written = value();
            auto check = ParseContrastCheck(written);
            if (!check) Usage("--contrast wants X,Y,WxH>=RATIO (RATIO at least 1), got '" + written + "'");
            contrasts.push_back(*check);
        } else if (arg == "--print") {
            const std::string where = value();
            const size_t comma = where.find(',');
            int x = 0, y = 0;
            if (comma == std::string::npos || !ParseInt(where.substr(0, comma), x) || !ParseInt(where.substr(comma + 1), y))
                Usage("--print wants X,Y, got '" + where + "'");
            prints.emplace_back(x, y);
        } else if (arg.rfind("--", 0) == 0) {
            Usage("unknown option " + arg);
        } else if (file.empty()) {
            file = arg;
        } else {
            Usage("more than one file given ('" + file + "', '" + arg + "')");
        }
    }
    if (file.empty()) Usage("no screenshot file given");

    Image image;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) {
        std::fprintf(stderr, "%s: cannot read the screenshot: %s\n", file.c_str(), stbi_failure_reason());
        return 2;
    }
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(data);

    if (expectSize && (image.width != expectSize->first || image.height != expectSize->second)) {
        // Pixel positions mean nothing in a picture of another size.
        std::fprintf(stderr, "%s: picture is %dx%d, expected %dx%d\n", file.c_str(), image.width, image.height,
                     expectSize->first, expectSize->second);
        return 1;
    }
    for (const auto& [x, y] : prints) {
        if (x < image.width && y < image.height)
            std::printf("%s: pixel (%d,%d) is %s\n", file.c_str(), x, y, Hex(image.At(x, y)).c_str());
        else
            std::printf("%s: pixel (%d,%d) lies outside the %dx%d picture\n", file.c_str(), x, y, image.width, image.height);
    }
    int failures = 0;
    if (notBlank) failures += RunNotBlank(file, image);
    for (const ColourCheck& check : checks) failures += RunColourCheck(file, image, check);
    for (const ContrastCheck& check : contrasts) failures += RunContrastCheck(file, image, check);
    if (failures > 0) {
        std::fprintf(stderr, "%s: %d check(s) failed\n", file.c_str(), failures);
        return 1;
    }
    std::printf("%s: %dx%d, all checks passed\n", file.c_str(), image.width, image.height);
    return 0;
}
