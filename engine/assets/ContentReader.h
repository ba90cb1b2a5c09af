#pragma once
// Reads a JSON document of authored data while keeping the JSON path of the value being
// read, so every error is a ContentError naming the file and the exact spot:
// "audio/effects/Coin.json: /layers/0/gain: expected a number, found string". For data
// files that are not templates (sound recipes, the sound table). A short-lived helper on
// the stack of the parser that uses it.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

class ContentReader {
public:
    explicit ContentReader(std::string file) : file_(std::move(file)) {}

    /// Enters one key or index of the JSON path for the lifetime of the scope.
    class Scope {
    public:
        Scope(ContentReader& reader, std::string segment) : reader_(reader) {
            reader_.path_.push_back(std::move(segment));
        }
        ~Scope() { reader_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ContentReader& reader_;
    };

    const std::string& file() const { return file_; }
    /// The JSON pointer of the current spot ("/" at the root).
    std::string pointer() const;
    /// Throws a ContentError naming the file and the current spot.
    [[noreturn]] void Fail(const std::string& message) const;

    // Shapes
    /// Fails unless `value` is an object whose keys are all in `known`.
    void RequireObject(const nlohmann::json& value, std::initializer_list<const char*> known) const;
    /// The member, or null when absent.
    static const nlohmann::json* Find(const nlohmann::json& object, const char* key);
    /// Runs `read` on every element of the array at `key` (absent: nothing), each inside
    /// its own index scope.
    void ForEach(const nlohmann::json& object, const char* key, const std::function<void(const nlohmann::json&)>& read);

    // Values at the current spot
    float Number(const nlohmann::json& value) const;
    /// A number in [min, max].
    float Number(const nlohmann::json& value, float min, float max) const;
    int Integer(const nlohmann::json& value) const;
    bool Bool(const nlohmann::json& value) const;
    std::string String(const nlohmann::json& value) const;
    /// A string that must be one of `choices`; returns its index.
    int Choice(const nlohmann::json& value, std::initializer_list<const char*> choices) const;

    // Members (each read inside a scope named after its key)
    float OptionalNumber(const nlohmann::json& object, const char* key, float fallback, float min, float max);
    float RequiredNumber(const nlohmann::json& object, const char* key, float min, float max);
    bool OptionalBool(const nlohmann::json& object, const char* key, bool fallback);
    std::string RequiredString(const nlohmann::json& object, const char* key);

private:
    std::string file_;
    std::vector<std::string> path_;
};

}  // namespace Engine
