#pragma once
// Registers the UI components under their content names: Canvas, Image, Text.
// The app calls it once at start-up.
namespace Engine {

void RegisterUiContent();

}  // namespace Engine
