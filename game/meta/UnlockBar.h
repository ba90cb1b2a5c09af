#pragma once
// The bar toward the next free look: every won level fills it by one step (a third with
// three levels per unlock) toward a look chosen at random among those not owned yet; when
// it is full the player may claim the look, which is given and worn, and a new target is
// drawn. Persisted as "unlockProgress" (steps filled) and "unlockLook" (the target's place
// in the catalogue plus one); a target that is gone or owned meanwhile is drawn again.
// Static: the state is the two persisted integers.
namespace Vandrel {

struct Look;

class UnlockBar {
public:
    UnlockBar() = delete;

    static constexpr const char* ProgressKey = "unlockProgress";
    static constexpr const char* LookKey = "unlockLook";

    /// The look the bar leads to, drawn (and saved) when there is none; nullptr when the
    /// player owns every look.
    static const Look* Target();
    /// Steps filled, 0 to `steps`.
    static int Filled(int steps);
    /// One won level: one more step, up to full; nothing without a target.
    static void OnLevelWon(int steps);
    /// Gives and wears the target of a full bar, reports it, and starts the bar again;
    /// the look given, or nullptr when the bar is not full.
    static const Look* Claim(int steps);
};

}  // namespace Vandrel
