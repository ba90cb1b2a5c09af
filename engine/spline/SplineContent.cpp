// Content names of the spline types. A track in a level template reads:
//   {"type": "TrackSpline", "points": [[0,0,0], [0,0,10], [5,0,20]],
//    "triggerGroups": [{"name": "Stages", "triggers": [
//        {"name": "Stage1", "percent": 0.3, "direction": "Forward"}]}]}
#include "engine/spline/SplineContent.h"

#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSpline.h"
// Our types first: they bring in Component before the registry needs it complete.
#include "engine/assets/ComponentRegistry.h"

namespace Engine {

// Text accepted for a trigger's direction in content. The strings belong to the level format, so
// changing one breaks the levels that use it, and a new enumerator needs a row here before it has
// a name.
template <>
struct EnumNames<TriggerDirection> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, TriggerDirection>> values{
        {"Forward", TriggerDirection::Forward},
        {"Backward", TriggerDirection::Backward},
        {"Double", TriggerDirection::Double},
    };
};

template <>
struct EnumNames<SplineWrapMode> {
    static constexpr bool defined = true;
    static inline const std::vector<std::pair<const char*, SplineWrapMode>> values{
        {"Default", SplineWrapMode::Default},
    };
};

// Content keys of a trigger. Listeners have no key because they are functions, which code attaches
// through AddListener.
template <>
struct StructFields<SplineTrigger> {
    static constexpr bool defined = true;
    static const auto& Fields() {
        // Built on the first call and kept until the program ends, so the reference returned below
        // stays valid for callers that hold it.
        static const std::vector<std::pair<std::string, std::function<void(SplineTrigger&, const nlohmann::json&,
                                                                           FieldContext&)>>>
            fields{
                StructField("name", &SplineTrigger::name),
                StructField("percent", &SplineTrigger::percent),
                StructField("direction", &SplineTrigger::direction),
                StructField("enabled", &SplineTrigger::enabled),
            };
        return fields;
    }
};

// A template specialisation must be declared before the first use that would instantiate it. Keep
// the order enums, trigger, group, registration, since each step names types described by the ones
// before it.
template <>
struct StructFields<SplineTriggerGroup> {
    static constexpr bool defined = true;
    static const auto& Fields() {
        static const std::vector<std::pair<std::string, std::function<void(SplineTriggerGroup&, const nlohmann::json&,
                                                                           FieldContext&)>>>
            fields{
                StructField("name", &SplineTriggerGroup::name),
                StructField("enabled", &SplineTriggerGroup::enabled),
                StructField("triggers", &SplineTriggerGroup::triggers),
            };
        return fields;
    }
};

void RegisterSplineContent() {
    ComponentRegistry::Register<TrackSpline>("TrackSpline")
        .Field("points", &TrackSpline::points)
        .Field("triggerGroups", &TrackSpline::triggerGroups);

    // The spline member is inherited, so &SplineFollower::spline has the type of a SplineUser
    // member pointer. Its field type is spelled out because template deduction does not consider
    // the conversion to a SplineFollower member pointer.
    ComponentRegistry::Register<SplineFollower>("SplineFollower")
        .Field<Ref<TrackSpline>>("spline", &SplineFollower::spline)
        .Field("followSpeed", &SplineFollower::followSpeed)
        .Field("follow", &SplineFollower::follow)
        .Field("startPercent", &SplineFollower::startPercent)
        .Field("wrapMode", &SplineFollower::wrapMode)
        .Field("motionOffset", &SplineFollower::motionOffset)
        .Field("rotationOffset", &SplineFollower::rotationOffset)
        .Field("applyPosition", &SplineFollower::applyPosition)
        .Field("applyRotation", &SplineFollower::applyRotation);
}

}  // namespace Engine
