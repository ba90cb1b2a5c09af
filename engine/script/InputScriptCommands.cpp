/*
 * Adds the pointer commands, which resolve a target to a pixel and inject presses, moves and
 * releases into the InputSystem. Each step first compares the queued pointer state with what it
 * needs, so a press while held or a drag without a press stops the run. The three taps share one
 * two-frame step and differ only in how they find their point. Coordinates and counts are checked
 * before the run, while object names are resolved when the command runs.
 */
#include "engine/script/InputScriptCommands.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/UILayout.h"

namespace Engine {

namespace {

std::string Where(const ScriptCommand& c) { return "line " + std::to_string(c.line) + ": " + c.name + ": "; }

// Fetched on each step call and not at registration, so commands can be registered and checked
// without an input system.
InputSystem& Input(const ScriptCommand& c) {
    InputSystem* input = Runtime::Current().TryGetSubsystem<InputSystem>();
    if (!input) throw ScriptError(Where(c) + "this run has no input system");
    return *input;
}

glm::vec2 PointArgs(const ScriptCommand& c) {
    return {static_cast<float>(ScriptRunner::NumberArg(c, 0)), static_cast<float>(ScriptRunner::NumberArg(c, 1))};
}

// The point is thrown away; the call matters only for the ScriptError that a bad number raises.
void CheckPoint(const ScriptCommand& c) { PointArgs(c); }

std::string Format(const glm::vec2& p) {
    std::ostringstream out;
    // Rounds to one decimal for the error text: 12.34 becomes 123.4, then 123, then 12.3.
    out << "(" << std::round(p.x * 10.0f) / 10.0f << ", " << std::round(p.y * 10.0f) / 10.0f << ")";
    return out.str();
}

/// Presses at the point on the first frame of a command and releases on the next.
bool TapStep(const ScriptCommand& c, const ScriptRunner::Progress& p, const std::function<glm::vec2()>& where) {
    InputSystem& input = Input(c);
    if (p.frames == 0) {
        if (input.queuedHeld()) throw ScriptError(Where(c) + "the pointer is already pressed (release first)");
        // The target is resolved only here, on the first frame, so an object that moves or
        // disappears after the press cannot make the release fail.
        input.InjectPress(where());
        return false;
    }
    input.InjectRelease();
    return true;
}

// Takes the first match that has a RectTransform under a root canvas. Other objects sharing the
// name are passed over, not treated as an error.
glm::vec2 UiPoint(const ScriptCommand& c) {
    const std::string& name = c.args[0];
    for (GameObject* go : Runtime::Current().scene().FindAll(name, false)) {
        RectTransform* rt = go->rectTransform();
        if (!rt || !UILayout::RootCanvasOf(*rt)) continue;
        return UILayout::ScreenCenter(*rt);
    }
    throw ScriptError(Where(c) + "no active UI object named '" + name + "'");
}

glm::vec2 WorldPoint(const ScriptCommand& c) {
    const std::string& name = c.args[0];
    Camera* camera = Camera::main();
    if (!camera) throw ScriptError(Where(c) + "there is no camera to see '" + name + "' with");
    std::vector<GameObject*> candidates;
    for (GameObject* go : Runtime::Current().scene().FindAll(name, false)) {
        // UI objects of the same name are left out here; they belong to tap-ui.
        if (!go->rectTransform()) candidates.push_back(go);
    }
    if (candidates.empty()) throw ScriptError(Where(c) + "no active scene object named '" + name + "'");
    GameObject* player = GameObject::Find("Player");
    const glm::vec3 from = player ? player->transform().position() : camera->transform().position();
    GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (GameObject* go : candidates) {
        const float d = glm::distance(go->transform().position(), from);
        // The strict comparison keeps the earlier candidate when two are equally near.
        if (d < best) {
            best = d;
            nearest = go;
        }
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(nearest->transform().position());
    const glm::vec2 point(screen);
    // Written as a negated test so that a NaN depth is refused too. The bounds are inclusive: a
    // point exactly at the screen's width or height still counts as on screen.
    if (!(screen.z > 0.0f) || point.x < 0.0f || point.y < 0.0f || point.x > static_cast<float>(Screen::width()) ||
        point.y > static_cast<float>(Screen::height())) {
        throw ScriptError(Where(c) + "'" + name + "' is off screen " +
                          (screen.z > 0.0f ? "at " + Format(point) : std::string("(behind the camera)")));
    }
    return point;
}

}  // namespace

void RegisterInputScriptCommands(ScriptRunner& runner) {
    runner.AddCommand(
        "press", 2, 2,
        [](const ScriptCommand& c, const ScriptRunner::Progress&) {
            InputSystem& input = Input(c);
            if (input.queuedHeld()) throw ScriptError(Where(c) + "the pointer is already pressed (release first)");
            input.InjectPress(PointArgs(c));
            return true;
        },
        CheckPoint);
    runner.AddCommand(
        "drag", 2, 3,
        [](const ScriptCommand& c, const ScriptRunner::Progress& p) {
            InputSystem& input = Input(c);
            if (!input.queuedHeld()) throw ScriptError(Where(c) + "the pointer is not pressed (press first)");
            const int steps = c.args.size() > 2 ? ScriptRunner::IntArg(c, 2) : 1;
            // Each call adds an equal share to the queued position. `drag 30 0 3` moves 10 pixels
            // on each of frames 0, 1 and 2, and is done when frames + 1 reaches 3.
            input.InjectMove(input.queuedPosition() + PointArgs(c) / static_cast<float>(steps));
            return p.frames + 1 >= steps;
        },
        [](const ScriptCommand& c) {
            CheckPoint(c);
            // Refusing counts below 1 before the run keeps the step from dividing by zero.
            if (c.args.size() > 2 && ScriptRunner::IntArg(c, 2) < 1)
                throw ScriptError(Where(c) + "the frame count must be 1 or more");
        });
    // Has no check, since whether the pointer is held is known only while the script runs.
    runner.AddCommand("release", 0, 0, [](const ScriptCommand& c, const ScriptRunner::Progress&) {
        InputSystem& input = Input(c);
        if (!input.queuedHeld()) throw ScriptError(Where(c) + "the pointer is not pressed");
        input.InjectRelease();
        return true;
    });
    runner.AddCommand(
        "tap", 2, 2,
        [](const ScriptCommand& c, const ScriptRunner::Progress& p) {
            return TapStep(c, p, [&] { return PointArgs(c); });
        },
        CheckPoint);
    runner.AddCommand("tap-ui", 1, 1, [](const ScriptCommand& c, const ScriptRunner::Progress& p) {
        return TapStep(c, p, [&] { return UiPoint(c); });
    });
    runner.AddCommand("tap-world", 1, 1, [](const ScriptCommand& c, const ScriptRunner::Progress& p) {
        return TapStep(c, p, [&] { return WorldPoint(c); });
    });
}

}  // namespace Engine
