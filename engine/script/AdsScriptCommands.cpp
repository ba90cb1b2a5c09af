/*
 * Turns an `ads` script line into an instruction for AdsMediation. One function maps the two words
 * to a decision and serves both the check before the run and the step during it, so both accept
 * exactly the same lines.
 */
#include "engine/script/AdsScriptCommands.h"

#include <optional>

#include "engine/services/AdsMediation.h"

namespace Engine {

namespace {

struct Decision {
    AdFormat format;
    std::optional<AdsMediation::Outcome> outcome;  // none: no-fill
};

// Indexes both arguments directly, relying on the bounds of exactly two given to AddCommand. A
// no-fill comes back as an empty outcome because it is a lasting state, not an entry in the queue.
Decision Decide(const ScriptCommand& c) {
    const std::string where = "line " + std::to_string(c.line) + ": ads: ";
    const std::string& format = c.args[0];
    const std::string& what = c.args[1];
    if (format == "rewarded") {
        if (what == "watch") return {AdFormat::Rewarded, AdsMediation::Outcome::Watch};
        if (what == "skip") return {AdFormat::Rewarded, AdsMediation::Outcome::Skip};
        if (what == "fail-display") return {AdFormat::Rewarded, AdsMediation::Outcome::FailDisplay};
        if (what == "open") return {AdFormat::Rewarded, AdsMediation::Outcome::Open};
        if (what == "no-fill") return {AdFormat::Rewarded, std::nullopt};
        throw ScriptError(where + "'" + what +
                          "' is not a rewarded outcome (watch, skip, fail-display, open or no-fill)");
    }
    if (format == "interstitial") {
        if (what == "show") return {AdFormat::Interstitial, AdsMediation::Outcome::Show};
        if (what == "open") return {AdFormat::Interstitial, AdsMediation::Outcome::Open};
        if (what == "no-fill") return {AdFormat::Interstitial, std::nullopt};
        throw ScriptError(where + "'" + what + "' is not an interstitial outcome (show, open or no-fill)");
    }
    throw ScriptError(where + "'" + format + "' is not an ad format (rewarded or interstitial)");
}

}  // namespace

void RegisterAdsScriptCommands(ScriptRunner& runner) {
    runner.AddCommand(
        "ads", 2, 2,
        [](const ScriptCommand& c, const ScriptRunner::Progress&) {
            const Decision d = Decide(c);
            // Looked up when the step runs, which adds the subsystem if there is none yet. The
            // check below calls only Decide, so checking a script leaves the mediation untouched.
            AdsMediation& ads = AdsMediation::Current();
            if (d.outcome)
                ads.QueueOutcome(d.format, *d.outcome);
            else
                ads.SetNoFill(d.format);
            return true;
        },
        [](const ScriptCommand& c) { Decide(c); });
}

}  // namespace Engine
