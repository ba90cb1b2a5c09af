#pragma once
// The error kinds the engine, the framework and the game throw. Messages name the
// object, file or field at fault; the frame loop logs them and carries on.
#include <stdexcept>
#include <string>

namespace Engine {

/// A lookup by key or type found nothing (settings asset, pool, component, prefs key).
class MissingKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An index or value outside its valid range.
class OutOfRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

/// The operation does not apply to this kind of object (a fade on an object with nothing to fade).
class NotSupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A caller passed a value the operation cannot take.
class InvalidArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// A Ref or lookup was used after its target was destroyed, or was never set.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A cast of a transform or component to a kind it is not (a plain Transform used as RectTransform).
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The operation is not allowed in the object's current state (stepping a physics world
/// from one of its own contact handlers).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Authored content that cannot be loaded; the message names the file and the JSON path.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
