// Content names of the rope types. A rope in a template reads:
//   {"type": "Rope", "startAttachment": {"ref": "PlungerA"}, "endAttachment": {"ref": "PlungerB"},
//    "resolution": 16, "thickness": 0.03, "color": "#ffffff"}
#include "engine/rope/RopeContent.h"

#include "engine/rope/Rope.h"
#include "engine/rope/RopeCursor.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

void RegisterRopeContent() {
    ComponentRegistry::Register<Rope>("Rope")
        .Field("startAttachment", &Rope::startAttachment)
        .Field("endAttachment", &Rope::endAttachment)
        .Property("resolution", &Rope::SetResolution)
        .Property("length", &Rope::SetLength)
        .Field("gravity", &Rope::gravity)
        .Field("gravityScale", &Rope::gravityScale)
        .Field("damping", &Rope::damping)
        .Field("substeps", &Rope::substeps)
        .Field("iterations", &Rope::iterations)
        .Field("thickness", &Rope::thickness)
        .Field("color", &Rope::color);
    ComponentRegistry::Register<RopeCursor>("RopeCursor");
}

}  // namespace Engine
