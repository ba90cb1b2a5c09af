#pragma once
// Base of every pooled component (coins, enemies, effects, floating texts, coin icons).
// The element is owned by its pool for the whole run; users hold it only between
// retrieve and return. The pool calls these hooks; defaults do nothing.
#include "framework/core/Base.h"

namespace Korvask::Pool {

class PoolableElement : public Core::Base {
public:
    /// Each time the element is retrieved, after it has been switched on.
    virtual void Subscribe() {}
    /// Each time the element is returned, before OnReturned.
    virtual void Unsubscribe() {}
    /// Each time the element is retrieved, after Subscribe.
    virtual void OnRetrieved() {}
    /// Each time the element is returned, before it is switched off.
    virtual void OnReturned() {}
    /// Asked once per template at start-up: whether the reset-wide return takes this
    /// pool's active elements back.
    virtual bool IsReturnToPoolWithAllElements() const { return true; }
};

}  // namespace Korvask::Pool
