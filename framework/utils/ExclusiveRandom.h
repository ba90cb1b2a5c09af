#pragma once
// Draws items at random without repeating one before every item has been drawn (a
// shuffled bag): enemy colours, for instance. A plain value owned by its user; draws from
// the run's seeded generator, so a seed replays the same order.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Random.h"

namespace Korvask::Utils {

template <class T>
class ExclusiveRandom {
public:
    /// Copies the items; throws Engine::InvalidArgumentError when there are none.
    explicit ExclusiveRandom(std::vector<T> items) : originalArray_(std::move(items)) {
        if (originalArray_.empty()) throw Engine::InvalidArgumentError("Items are empty.");
        Reset();
    }

    /// Starts a new cycle: every item is available again, in the original order.
    void Reset() {
        elements_.clear();
        elements_.insert(elements_.end(), originalArray_.begin(), originalArray_.end());
    }

    /// True while the current cycle still has items to draw.
    bool HasNext() const { return !elements_.empty(); }

    /// A random item not yet drawn in this cycle; starts a new cycle when the last one is
    /// used up, so it never fails.
    T GetNext() {
        if (elements_.empty()) Reset();
        const int index = Engine::Random::Range(0, static_cast<int>(elements_.size()));
        const auto at = elements_.begin() + index;
        T item = std::move(*at);
        elements_.erase(at);
        return item;
    }

private:
    std::vector<T> originalArray_;
    std::vector<T> elements_;
};

}  // namespace Korvask::Utils
