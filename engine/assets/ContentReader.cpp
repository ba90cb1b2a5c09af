/*
 * Checks JSON values against the shape a parser expects and converts them to plain C++ values.
 * Parsers look members up with Find or ForEach, and the typed readers verify the JSON type before
 * converting. Scope objects push and pop segments on the shared path_, which pointer() renders
 * when Fail builds its message, so a scope has to be open before the value it describes is
 * checked.
 */
#include "engine/assets/ContentReader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/assets/JsonPointer.h"
#include "engine/core/Exceptions.h"

namespace Engine {

using nlohmann::json;

namespace {

// Stream formatting keeps messages short: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string Shown(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::string ContentReader::pointer() const {
    std::string where;
    // Segments are stored raw and escaped only here, so "layers" and "0" give "/layers/0".
    for (const std::string& segment : path_) {
        where += '/';
        where += JsonPointerSegment(segment);
    }
    return where.empty() ? "/" : where;
}

void ContentReader::Fail(const std::string& message) const {
    throw ContentError(file_ + ": " + pointer() + ": " + message);
}

void ContentReader::RequireObject(const json& value, std::initializer_list<const char*> known) const {
    if (!value.is_object()) Fail(std::string("expected an object, found ") + value.type_name());
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) {
            Fail("unknown field '" + it.key() + "'");
        }
    }
}

// Gives null for a value that is not an object too, since find then returns end(). The pointer
// refers into `object` and is valid only while that lives unchanged.
const json* ContentReader::Find(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void ContentReader::ForEach(const json& object, const char* key, const std::function<void(const json&)>& read) {
    const json* array = Find(object, key);
    if (!array) return;
    // Entered before the type check so that a wrong type is reported at the key, not at its
    // parent.
    Scope s(*this, key);
    if (!array->is_array()) Fail(std::string("expected an array, found ") + array->type_name());
    for (size_t i = 0; i < array->size(); ++i) {
        Scope item(*this, std::to_string(i));
        read((*array)[i]);
    }
}

float ContentReader::Number(const json& value) const {
    if (!value.is_number()) Fail(std::string("expected a number, found ") + value.type_name());
    const double v = value.get<double>();
    if (!std::isfinite(v)) Fail("expected a finite number");
    return static_cast<float>(v);
}

float ContentReader::Number(const json& value, float min, float max) const {
    const float v = Number(value);
    // Both bounds are inclusive. NaN would pass these comparisons, so the finite check in
    // Number(value) has to come first.
    if (v < min || v > max) Fail(Shown(v) + " is out of range [" + Shown(min) + ", " + Shown(max) + "]");
    return v;
}

int ContentReader::Integer(const json& value) const {
    if (!value.is_number_integer()) Fail(std::string("expected an integer, found ") + value.type_name());
    return value.get<int>();
}

bool ContentReader::Bool(const json& value) const {
    if (!value.is_boolean()) Fail(std::string("expected a boolean, found ") + value.type_name());
    return value.get<bool>();
}

std::string ContentReader::String(const json& value) const {
    if (!value.is_string()) Fail(std::string("expected a string, found ") + value.type_name());
    return value.get<std::string>();
}

// Matching is case-sensitive and returns the position in `choices`: with {"sine", "square"},
// "square" gives 1. The list for the error message grows along the way and is complete only once
// nothing has matched.
int ContentReader::Choice(const json& value, std::initializer_list<const char*> choices) const {
    const std::string s = String(value);
    int index = 0;
    std::string list;
    for (const char* c : choices) {
        if (s == c) return index;
        list += (index ? ", " : "") + std::string(c);
        ++index;
    }
    Fail("'" + s + "' is not one of " + list);
}

float ContentReader::OptionalNumber(const json& object, const char* key, float fallback, float min, float max) {
    const json* v = Find(object, key);
    // The fallback is returned as is, without a check against min and max.
    if (!v) return fallback;
    Scope s(*this, key);
    return Number(*v, min, max);
}

float ContentReader::RequiredNumber(const json& object, const char* key, float min, float max) {
    const json* v = Find(object, key);
    // Fails before the scope opens, so the path names the object that lacks the key.
    if (!v) Fail(std::string("missing '") + key + "'");
    Scope s(*this, key);
    return Number(*v, min, max);
}

bool ContentReader::OptionalBool(const json& object, const char* key, bool fallback) {
    const json* v = Find(object, key);
    if (!v) return fallback;
    Scope s(*this, key);
    return Bool(*v);
}

std::string ContentReader::RequiredString(const json& object, const char* key) {
    const json* v = Find(object, key);
    if (!v) Fail(std::string("missing '") + key + "'");
    Scope s(*this, key);
    return String(*v);
}

}  // namespace Engine
