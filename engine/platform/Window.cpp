/*
 * Holds the window code that needs no windowing library: the wording of display failures, the
 * sizing sum, and reading the drawn frame back through GL. ReadPixels takes its size from
 * drawableWidth and drawableHeight, and SaveScreenshot writes what it returns as a PNG. Both need
 * the window's context to be current.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include <stb_image_write.h>

#include "engine/platform/Gl.h"

namespace Engine {

namespace {

// Trailing dots and spaces go because the text is set inside brackets in the middle of a sentence.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}

}  // namespace

DisplayUnavailableError::DisplayUnavailableError(const std::string& detail)
    : std::runtime_error("no display available (" + OneLine(detail) +
                         "); run with --headless, or under a virtual display: xvfb-run scripts/play"),
      detail_(OneLine(detail)) {}

// The tightest of the three limits wins, and 1.0 stops a game from being enlarged. For 540 x 960
// on a usable 1920 x 1050, the height limit 945 / 960 gives h = 945, and the width 531.56 rounds
// to 532. Width and height must not be zero, as both are divisors.
WindowSize FitWindowToDisplay(int width, int height, int usableWidth, int usableHeight) {
    const double scale = std::min({1.0, 0.9 * usableHeight / height, 0.9 * usableWidth / width});
    if (scale >= 1.0) return {width, height};
    const int h = std::max(1, static_cast<int>(height * scale));
    return {std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * width / height))), h};
}

void ReportDisplayFailure(const DisplayUnavailableError& error, std::ostream& out, const std::string& program) {
    out << program << ": " << error.what() << "\n";
}

std::string Window::glDescription() const {
    // glGetString returns null when it fails, for instance without a current context, hence the
    // question marks below.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
}

std::vector<uint8_t> Window::ReadPixels(int& width, int& height) const {
    width = drawableWidth();
    height = drawableHeight();
    // Widening before the multiplication keeps the byte count from overflowing int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL hands rows bottom first; images want the top row first.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with an odd height the middle row is already in place.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    return pixels;
}

void Window::SaveScreenshot(const std::filesystem::path& path) const {
    int w = 0, h = 0;
    const std::vector<uint8_t> pixels = ReadPixels(w, h);
    std::error_code ec;
    // A failure here is not reported by itself: the write below then fails and throws with the
    // path.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!stbi_write_png(path.string().c_str(), w, h, 4, pixels.data(), w * 4))
        throw std::runtime_error("Cannot write screenshot " + path.string());
}

}  // namespace Engine
