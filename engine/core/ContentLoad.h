#pragma once
// Content faults. An error met while content is read or built (the main scene loading, a
// template instantiated with its parts waking, a level checked before it is built) is the
// content's fault: the run cannot go on with half a scene. It ends the run with exit code
// 2 and one "file: /json/pointer: message" line, where the frame loop would otherwise log
// the error, carry on, and meet the half-built result again at every frame.
//
// Outside a load nothing changes: an exception ends only the callback it was thrown in,
// and the frame loop logs it and goes on (once per distinct message, not at every frame).
//
// Process-wide state on the main thread, like Application's quit request.
#include <string>

namespace Engine {

class ContentLoad {
public:
    /// Marks a load for its lifetime; loads nest.
    ContentLoad();
    ~ContentLoad();
    ContentLoad(const ContentLoad&) = delete;
    ContentLoad& operator=(const ContentLoad&) = delete;

    /// Whether a load is under way.
    static bool active();
    /// Records `line` ("file: /pointer: message") as the run's content fault (the first
    /// one counts) and asks the run to end with code 2.
    static void Fail(const std::string& line);
    static bool failed();
    /// Says the recorded fault again in clearer words (the content check's line for what
    /// a part of a broken level threw while waking). Nothing when no fault is recorded.
    static void Restate(const std::string& line);
    /// The first fault recorded, empty when none.
    static const std::string& fault();
    /// Forgets the fault (a new run, tests).
    static void Reset();

    /// Runs `body` as a load: whatever it throws is recorded as the fault, then rethrown.
    template <class F>
    static decltype(auto) Run(F&& body) {
        ContentLoad load;
        try {
            return body();
        } catch (const std::exception& e) {
            Fail(e.what());
            throw;
        }
    }
};

/// Where frame-loop callbacks report what they caught (`line` says which callback and
/// what it threw; `located`, when set, is the fault's own line: the error, led by the
/// "file: /pointer" of the content it came
/// from). Inside a load: the content fault. After a fault: a consequence of it, logged at
/// debug level. Otherwise logged as an error, each distinct line once.
void LogCallbackException(const std::string& line, const std::string& located = {});

}  // namespace Engine
