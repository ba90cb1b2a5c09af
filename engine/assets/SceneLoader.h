#pragma once
// Loads a scene file of the resource store into the current runtime. A scene file is
//   {"scene": "main", "objects": [node, ...]}
// with nodes as in a template (see Prefab.h). References inside a scene are paths from
// the scene: the first name is one of its root objects ("Main Camera/Rig").
#include <string>

namespace Engine {

class SceneLoader {
public:
    /// Reads and checks `relPath` first (a content error leaves the current scene as it
    /// is), then unloads every object not marked to survive loads, builds the scene's
    /// objects as roots with all references wired before any Awake, and announces the
    /// load to the runtime's scene-loaded listeners. All of it is a content load: an
    /// error met anywhere in it (the listeners too) is the run's content fault.
    static void Load(const std::string& relPath);
    /// The "scene" name of the last scene loaded ("" before the first).
    static const std::string& activeSceneName();

    /// Reads and checks `relPath` as Load does before it builds anything; ContentError.
    static void Check(const std::string& relPath);

private:
    /// The scene file read and checked, ready to build.
    struct Parsed;
    static Parsed Parse(const std::string& relPath);
    static void LoadNow(const std::string& relPath);
};

}  // namespace Engine
