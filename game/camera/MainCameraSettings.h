#pragma once
// The placements of the game camera per phase of the game, authored as a settings
// asset (assets/settings/MainCameraSettings.json) and referenced by MainCamera. Owned by
// the resource store; read-only at run time. Only the start and lose placements are
// applied; the others are kept for authoring.
#include "engine/assets/SettingsAsset.h"
#include "game/camera/CameraState.h"

namespace Vandrel {

class MainCameraSettings : public Engine::SettingsAsset {
public:
    CameraState stateStart;
    CameraState stateGame;
    CameraState stateSucceed;
    CameraState stateLose;
};

}  // namespace Vandrel
