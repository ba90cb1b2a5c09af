#pragma once
// The handlers of one advertising notification, run in subscription order. Add returns
// an id for Remove; a handler may remove itself (or others) while the list runs, and one
// added while it runs first hears the next notification. Owned by AdsMediation.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Engine {

template <class... Args>
class AdCallbackList {
public:
    using Handler = std::function<void(Args...)>;

    /// Subscribes a handler; the id removes it again.
    int Add(Handler handler) {
        const int id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }
    /// Unsubscribes; unknown ids are ignored.
    void Remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    /// Runs every handler subscribed before the call began and still subscribed.
    void Invoke(const Args&... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            const bool stillThere =
                std::any_of(handlers_.begin(), handlers_.end(), [&](const Entry& e) { return e.id == entry.id; });
            if (stillThere) entry.handler(args...);
        }
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace Engine
