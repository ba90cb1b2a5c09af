#pragma once
// Registers the game's screens, HUD widgets, settings panel, tutorial and test-ad
// overlay with the content registries, and the click handlers layouts may bind to
// buttons. Called once by the app at start-up, after the framework's registrations.
namespace Vandrel {

void RegisterScreensContent();

}  // namespace Vandrel
