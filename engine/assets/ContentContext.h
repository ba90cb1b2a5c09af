#pragma once
// The FieldContext the loaders use: it knows the file being read and the JSON path of
// the value at hand, and hands references and template/asset paths on to whoever is
// reading (the load-time checker, the instantiation builder or the asset reader).
// Lives on the stack for one read; owns nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"

namespace Engine {

class ContentContext : public FieldContext {
public:
    /// Receives each reference: its path from the template root, the slot writer, and
    /// "file: /json/path" of the field for error messages.
    using ReferenceSink =
        std::function<void(const std::string& path, std::function<void(GameObject&)> assign, const std::string& where)>;

    /// `file` is the path inside the assets folder; `basePath` a JSON pointer ("" for the document).
    explicit ContentContext(std::string file, std::string basePath = "");

    const std::string& file() const override { return file_; }
    std::string jsonPath() const override { return path_.empty() ? "/" : path_; }
    void Push(const std::string& segment) override;
    void Pop() override;

    /// Without a sink (settings assets) a reference is an error: there is no tree to point into.
    void DeferReference(const std::string& path, std::function<void(GameObject&)> assign) override;
    /// A template named by a field: found now, read by the store before the outermost load returns.
    const Prefab* LoadPrefab(const std::string& path) override;
    const SettingsAsset* LoadAsset(const std::string& path) override;
    /// A template nested in the tree: read now, since its tree is needed; a template that
    /// ends up including itself fails here.
    const Prefab* LoadNestedPrefab(const std::string& path);

    void SetReferenceSink(ReferenceSink sink) { sink_ = std::move(sink); }

    /// "file: /json/path" of the current value.
    std::string where() const { return file_ + ": " + jsonPath(); }

private:
    std::string file_;
    std::string path_;
    std::vector<size_t> marks_;
    ReferenceSink sink_;
};

/// Pushes one JSON path segment for the lifetime of the scope.
class PathSegment {
public:
    PathSegment(FieldContext& ctx, const std::string& segment) : ctx_(ctx) { ctx_.Push(segment); }
    PathSegment(FieldContext& ctx, size_t index) : ctx_(ctx) { ctx_.Push(std::to_string(index)); }
    ~PathSegment() { ctx_.Pop(); }
    PathSegment(const PathSegment&) = delete;
    PathSegment& operator=(const PathSegment&) = delete;

private:
    FieldContext& ctx_;
};

}  // namespace Engine
