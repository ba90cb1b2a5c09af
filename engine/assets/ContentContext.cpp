/*
 * Tracks the JSON path of the value being read as one growing string and turns failed loads into
 * errors that name that spot. Push and Pop must pair up in stack order.
 */
#include "engine/assets/ContentContext.h"

#include "engine/assets/JsonPointer.h"
#include "engine/assets/Resources.h"

namespace Engine {

ContentContext::ContentContext(std::string file, std::string basePath)
    : file_(std::move(file)), path_(std::move(basePath)) {}

// Saves the old length, then appends. With path_ "/a", Push("b") stores 2 and gives "/a/b"; Pop
// cuts back to 2.
void ContentContext::Push(const std::string& segment) {
    marks_.push_back(path_.size());
    path_ += '/';
    path_ += JsonPointerSegment(segment);
}

void ContentContext::Pop() {
    if (marks_.empty()) return;
    path_.resize(marks_.back());
    marks_.pop_back();
}

void ContentContext::DeferReference(const std::string& path, std::function<void(GameObject&)> assign) {
    if (!sink_) Fail("a reference to an object ('" + path + "') is only possible inside a template or scene");
    // where() is built now because later Pop calls shorten path_.
    sink_(path, std::move(assign), where());
}

const Prefab* ContentContext::LoadPrefab(const std::string& path) {
    try {
        return Resources::ReferencePrefab(path);
    } catch (const ContentError& e) {
        // Fail puts the referring file and path in front of the inner message.
        Fail(e.what());
    }
}

const SettingsAsset* ContentContext::LoadAsset(const std::string& path) {
    try {
        return Resources::LoadAsset(path);
    } catch (const ContentError& e) {
        Fail(e.what());
    }
}

const Prefab* ContentContext::LoadNestedPrefab(const std::string& path) {
    try {
        return Resources::LoadPrefab(path);
    } catch (const ContentError& e) {
        Fail(e.what());
    }
}

}  // namespace Engine
