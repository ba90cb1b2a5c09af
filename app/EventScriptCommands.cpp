/*
 * Adds two commands to a script runner, each with one function that runs it and one that only
 * validates its arguments by throwing ScriptError. One command raises a catalogue event with
 * integer arguments. The other listens for raises through an observer and is called again frame by
 * frame until its event is seen or its time is up.
 */
#include "app/EventScriptCommands.h"

#include <memory>

#include "engine/script/ScriptRunner.h"
#include "framework/events/Events.h"

namespace App {

namespace {

// Looks the first argument up in the catalogue. It throws instead of returning null, so callers
// use the result unchecked and the error carries the script line.
Korvask::IEvent& EventNamed(const Engine::ScriptCommand& c) {
    Korvask::IEvent* event = Korvask::Events::Find(c.args.at(0));
    if (!event) {
        throw Engine::ScriptError("line " + std::to_string(c.line) + ": " + c.name + ": unknown event '" +
                                  c.args[0] + "'");
    }
    return *event;
}

/// Remembers whether an event was raised since the current `until` began.
struct UntilState {
    // 0 means no observer is registered, so every removal that ends a wait sets it back.
    int observer = 0;
    bool seen = false;
    std::string event;
};

}  // namespace

void RegisterEventScriptCommands(Engine::ScriptRunner& runner) {
    runner.AddCommand(
        "raise", 1, -1,
        [](const Engine::ScriptCommand& c, const Engine::ScriptRunner::Progress&) {
            std::vector<int> args;
            // Argument 0 is the event's name; the integers start at 1.
            for (size_t i = 1; i < c.args.size(); ++i) args.push_back(Engine::ScriptRunner::IntArg(c, i));
            try {
                EventNamed(c).RaiseFromScript(args);
            } catch (const Engine::InvalidArgumentError& e) {
                throw Engine::ScriptError("line " + std::to_string(c.line) + ": raise: " + e.what());
            }
            return true;
        },
        [](const Engine::ScriptCommand& c) {
            // The results are dropped: these calls are made for the errors they throw.
            EventNamed(c);
            for (size_t i = 1; i < c.args.size(); ++i) Engine::ScriptRunner::IntArg(c, i);
        });

    // Shared by the command and its observer, so it lives as long as either. There is one state
    // for all `until` lines, so only one wait can be active at a time.
    auto state = std::make_shared<UntilState>();
    runner.AddCommand(
        "until", 1, 3,
        [state, &runner](const Engine::ScriptCommand& c, const Engine::ScriptRunner::Progress& p) {
            if (p.frames == 0) {
                // An observer still registered here belongs to a wait that never reached its end.
                if (state->observer) Korvask::Events::RemoveRaiseObserver(state->observer);
                state->seen = false;
                state->event = c.args[0];
                state->observer = Korvask::Events::AddRaiseObserver(
                    [state](const Korvask::IEvent& e, const nlohmann::json&) {
                        if (e.name == state->event) state->seen = true;
                    });
                return false;  // events of this frame are still to come
            }
            // Tested before the timeout, so an event seen by the time the limit is reached still
            // counts as success.
            if (state->seen) {
                Korvask::Events::RemoveRaiseObserver(state->observer);
                state->observer = 0;
                return true;
            }
            const double timeout = c.args.size() == 3 ? Engine::ScriptRunner::NumberArg(c, 2) : 60.0;
            if (p.seconds >= timeout) {
                Korvask::Events::RemoveRaiseObserver(state->observer);
                state->observer = 0;
                runner.Fail("line " + std::to_string(c.line) + ": timed out after " + c.args.back() +
                                " s waiting for " + c.args[0],
                            kUntilTimeoutExitCode);
                return true;
            }
            return false;
        },
        [](const Engine::ScriptCommand& c) {
            EventNamed(c);
            // Two arguments pass the 1 to 3 count but would be a `timeout` without its seconds.
            if (c.args.size() == 2 || (c.args.size() == 3 && c.args[1] != "timeout")) {
                throw Engine::ScriptError("line " + std::to_string(c.line) + ": until EVENT [timeout SECONDS]");
            }
            if (c.args.size() == 3 && Engine::ScriptRunner::NumberArg(c, 2) <= 0) {
                throw Engine::ScriptError("line " + std::to_string(c.line) + ": until: the timeout must be positive");
            }
        });
}

}  // namespace App
