#pragma once
// A class-wide value of the game (a level flag, a stage list, a pool queue, a published
// instance) that joins the process state (Engine::ProcessState, game layer) when it is
// constructed, so a reset puts it back to its first value without anyone listing it there.
// Declare it as the static of the class that owns it:
//
//     static inline ContextStatic<bool> isGameStarted{"GameManager.isGameStarted"};
//
// It reads and assigns like the value it holds; `*x` and `x.value()` give the value
// itself where a conversion does not (member calls, compound assignment).
#include <concepts>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/ProcessState.h"

namespace Vandrel {

/// The untyped face of every registered value.
class ContextStaticBase {
public:
    /// "Owner.field", for reports of what a reset left behind.
    const std::string_view name;

    ContextStaticBase(const ContextStaticBase&) = delete;
    ContextStaticBase& operator=(const ContextStaticBase&) = delete;

    /// Back to the first value.
    virtual void Reset() = 0;
    /// Holds its first value (an empty list, a null pointer, a cleared flag).
    virtual bool IsFresh() const = 0;

protected:
    explicit ContextStaticBase(std::string_view valueName);
    virtual ~ContextStaticBase();

private:
    Engine::ProcessState::Registration registration_;
};

template <class T>
class ContextStatic final : public ContextStaticBase {
public:
    /// Registers the value under `valueName`; `initial` is also what Reset() restores.
    explicit ContextStatic(std::string_view valueName, T initial = T{}) requires std::copy_constructible<T>
        : ContextStaticBase(valueName), initial_(initial), value_(std::move(initial)) {}
    /// A value that cannot be copied (an owning pointer) starts from, and resets to, T{}.
    explicit ContextStatic(std::string_view valueName) requires(!std::copy_constructible<T>)
        : ContextStaticBase(valueName) {}

    T& value() noexcept { return value_; }
    const T& value() const noexcept { return value_; }
    T& operator*() noexcept { return value_; }
    const T& operator*() const noexcept { return value_; }
    operator T&() noexcept { return value_; }
    operator const T&() const noexcept { return value_; }
    /// For a value that tests as a bool itself (an owning pointer, a function, a Ref).
    explicit operator bool() const requires std::is_class_v<T> && std::is_constructible_v<bool, const T&> {
        return static_cast<bool>(value_);
    }

    /// What a pointer-like value (raw, smart, Ref) points to, else the value's own members.
    decltype(auto) operator->() noexcept { return Arrow(value_); }
    decltype(auto) operator->() const noexcept { return Arrow(value_); }

    template <class U>
    requires std::is_assignable_v<T&, U&&> ContextStatic& operator=(U&& other) {
        value_ = std::forward<U>(other);
        return *this;
    }

    void Reset() override {
        if constexpr (std::copy_constructible<T>)
            value_ = initial_;
        else
            value_ = T{};
    }

    bool IsFresh() const override {
        if constexpr (requires { value_ == initial_; } && std::copy_constructible<T>)
            return static_cast<bool>(value_ == initial_);
        else if constexpr (requires { value_ == nullptr; })
            return static_cast<bool>(value_ == nullptr);
        else
            return value_.empty();
    }

private:
    template <class V>
    static decltype(auto) Arrow(V& value) noexcept {
        if constexpr (std::is_pointer_v<T>)
            return value;
        else if constexpr (requires { value.operator->(); })
            return (value);
        else
            return &value;
    }

    struct NoInitial {};
    [[no_unique_address]] std::conditional_t<std::copy_constructible<T>, T, NoInitial> initial_{};
    T value_{};
};

}  // namespace Vandrel
