#pragma once
// Material property names and their ids. Game code resolves a name such as "_Color" once
// and keeps the int; the same name gives the same id for the whole process.
#include <string>

namespace Engine {

class Shader {
public:
    /// Stable id of a property name; distinct names give distinct ids.
    static int PropertyToID(const std::string& name);
    /// The name an id was made from; throws OutOfRangeError for an id never handed out.
    static const std::string& IDToName(int id);

    /// Id of "_Color", the main colour every renderer material carries.
    static int ColorID();
    /// Id of "_MainTex", the main texture.
    static int MainTexID();
};

}  // namespace Engine
