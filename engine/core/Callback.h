#pragma once
// A handler for a signal: a method bound to its object, a free function, a function
// object registered under an explicit owner and key, or a bare function object (a
// lambda). A plain value, copied into the signal's handler list; it owns nothing but the
// function object of the last two forms.
//
// Two callbacks are equal when they have the same target and the same method, so the
// same handler written twice (`Bind(this, &Player::OnGameStarted)`) subscribes and
// unsubscribes the same entry, while the same method of two objects gives two entries.
// A bare function object is equal only to copies of itself.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Engine {

template <class... Args>
class Callback {
public:
    /// A method of an object: `Callback(this, &Player::OnGameStarted)`. The object must
    /// outlive the subscription; unsubscribe in its destruction step.
    template <class T, class C, class R, class... P>
        requires std::derived_from<T, C> && std::is_invocable_v<R (C::*)(P...), C&, Args...>
    Callback(T* target, R (C::*method)(P...))
        : target_(static_cast<C*>(target)), kind_(Kind::Method), invoker_(&InvokeMethod<C, R (C::*)(P...)>) {
        StoreBytes(method);
    }

    /// A const method of an object.
    template <class T, class C, class R, class... P>
        requires std::derived_from<T, C> && std::is_invocable_v<R (C::*)(P...) const, const C&, Args...>
    Callback(const T* target, R (C::*method)(P...) const)
        : target_(const_cast<C*>(static_cast<const C*>(target))),
          kind_(Kind::Method),
          invoker_(&InvokeConstMethod<C, R (C::*)(P...) const>) {
        StoreBytes(method);
    }

    /// A free (or static member) function.
    template <class R, class... P>
        requires std::is_invocable_v<R (*)(P...), Args...>
    Callback(R (*function)(P...)) : kind_(Kind::Function), invoker_(&InvokeFunction<R (*)(P...)>) {
        StoreBytes(function);
    }

    /// A function object (a capturing lambda) identified by `owner` and `key`: equal to any
    /// other keyed callback with the same owner and key, whatever the function. Use it where
    /// a handler cannot be a method; unsubscribe with a keyed callback of the same identity.
    template <class F>
        requires std::is_invocable_v<F&, Args...>
    static Callback Keyed(const void* owner, std::uintptr_t key, F&& function) {
        Callback callback;
        callback.target_ = const_cast<void*>(owner);
        callback.kind_ = Kind::Keyed;
        callback.StoreBytes(key);
        auto holder = std::make_shared<std::function<void(Args...)>>(std::forward<F>(function));
        callback.invoker_ = &InvokeKeyed;
        callback.functor_ = std::move(holder);
        return callback;
    }

    /// A bare function object (a capturing lambda), for handlers that are only ever
    /// removed through the connection that added them.
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Callback>) && (!std::is_pointer_v<std::decay_t<F>>) &&
                std::is_invocable_v<F&, Args...>
    Callback(F&& function)
        : kind_(Kind::Functor),
          invoker_(&InvokeKeyed),
          functor_(std::make_shared<std::function<void(Args...)>>(std::forward<F>(function))) {
        target_ = functor_.get();
    }

    /// Runs the handler with the payload values.
    void operator()(Args... args) const { invoker_(*this, static_cast<Args&&>(args)...); }

    /// Same target and same method (or function, or owner and key).
    friend bool operator==(const Callback& a, const Callback& b) noexcept {
        return a.kind_ == b.kind_ && a.target_ == b.target_ && std::memcmp(a.bytes_, b.bytes_, kMaxBytes) == 0;
    }

    /// The bound object (the owner for the keyed form; null for a free function).
    const void* Target() const noexcept { return target_; }

private:
    enum class Kind : std::uint8_t { Method, Function, Keyed, Functor };
    using Invoker = void (*)(const Callback&, Args...);

    // Large enough for a member-function pointer on every ABI we build for (two words on
    // Itanium; up to four with virtual inheritance elsewhere).
    static constexpr std::size_t kMaxBytes = 4 * sizeof(void*);

    Callback() = default;

    template <class M>
    void StoreBytes(const M& value) noexcept {
        static_assert(sizeof(M) <= kMaxBytes, "member-function pointer does not fit the callback buffer");
        static_assert(std::is_trivially_copyable_v<M>);
        std::memcpy(bytes_, &value, sizeof(M));
    }

    template <class M>
    M LoadBytes() const noexcept {
        M value;
        std::memcpy(&value, bytes_, sizeof(M));
        return value;
    }

    template <class C, class M>
    static void InvokeMethod(const Callback& self, Args... args) {
        const M method = self.template LoadBytes<M>();
        (static_cast<C*>(self.target_)->*method)(static_cast<Args&&>(args)...);
    }

    template <class C, class M>
    static void InvokeConstMethod(const Callback& self, Args... args) {
        const M method = self.template LoadBytes<M>();
        (static_cast<const C*>(self.target_)->*method)(static_cast<Args&&>(args)...);
    }

    template <class F>
    static void InvokeFunction(const Callback& self, Args... args) {
        const F function = self.template LoadBytes<F>();
        function(static_cast<Args&&>(args)...);
    }

    static void InvokeKeyed(const Callback& self, Args... args) {
        (*static_cast<std::function<void(Args...)>*>(self.functor_.get()))(static_cast<Args&&>(args)...);
    }

    void* target_ = nullptr;
    unsigned char bytes_[kMaxBytes] = {};
    Kind kind_ = Kind::Function;
    Invoker invoker_ = nullptr;
    std::shared_ptr<void> functor_;
};

// `Callback(this, &Player::OnPointerClick)` takes its payload types from the
// handler's parameters, without references and qualifiers.
template <class T, class C, class R, class... P>
Callback(T*, R (C::*)(P...)) -> Callback<std::remove_cvref_t<P>...>;
template <class T, class C, class R, class... P>
Callback(const T*, R (C::*)(P...) const) -> Callback<std::remove_cvref_t<P>...>;
template <class R, class... P>
Callback(R (*)(P...)) -> Callback<std::remove_cvref_t<P>...>;

/// Short form for call sites: `Events::GameStarted += Bind(this, &Player::OnGameStarted);`
template <class T, class C, class R, class... P>
    requires std::derived_from<T, C>
Callback<std::remove_cvref_t<P>...> Bind(T* target, R (C::*method)(P...)) {
    return Callback<std::remove_cvref_t<P>...>(target, method);
}

/// Short form for a const method.
template <class T, class C, class R, class... P>
    requires std::derived_from<T, C>
Callback<std::remove_cvref_t<P>...> Bind(const T* target, R (C::*method)(P...) const) {
    return Callback<std::remove_cvref_t<P>...>(target, method);
}

/// Short form for a free function.
template <class R, class... P>
Callback<std::remove_cvref_t<P>...> Bind(R (*function)(P...)) {
    return Callback<std::remove_cvref_t<P>...>(function);
}

}  // namespace Engine
