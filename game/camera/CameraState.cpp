/*
 * Maps the field names found in content to setters on a camera placement. Plain members go through
 * StructField, while the ease has its own setter because it may be a number or a name.
 */
#include "game/camera/CameraState.h"

namespace Engine {

const std::vector<StructFields<Vandrel::CameraState>::Entry>& StructFields<Vandrel::CameraState>::Fields() {
    using Vandrel::CameraState;
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<Entry> fields{
        StructField("localPosition", &CameraState::localPosition),
        StructField("localRotation", &CameraState::localRotation),
        StructField("fov", &CameraState::fov),
        StructField("duration", &CameraState::duration),
        // Curves are written by name ("OutSine"), as everywhere in content.
        {"ease",
         [](CameraState& state, const nlohmann::json& value, FieldContext& ctx) {
             // An integer is taken directly as the enum value and skips the name lookup.
             if (value.is_number_integer()) {
                 state.ease = static_cast<Ease>(value.get<int>());
                 return;
             }
             if (!value.is_string()) ctx.Fail(std::string("expected an ease name, found ") + value.type_name());
             try {
                 state.ease = EaseFromName(value.get<std::string>());
             } catch (const std::exception& e) {
                 // An unknown name is reported through the field context instead of escaping as a
                 // bare exception.
                 ctx.Fail(e.what());
             }
         }},
        StructField("saveState", &CameraState::saveState),
    };
    return fields;
}

}  // namespace Engine
