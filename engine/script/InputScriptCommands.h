#pragma once
// The pointer commands of --script, fed through the InputSystem exactly like a finger:
//   press X Y          put the finger down at pixel (X, Y), origin bottom left
//   drag DX DY [N]     move it by (DX, DY) pixels, in one frame or spread over N frames
//   release            lift it
//   tap X Y            press, and release on the next frame
//   tap-ui NAME        tap the centre of the active UI object named NAME
//   tap-world NAME     tap the screen point of the active object named NAME (the one
//                      nearest the object named "Player", or nearest the camera without
//                      one); a point off screen stops the run
namespace Engine {

class ScriptRunner;

void RegisterInputScriptCommands(ScriptRunner& runner);

}  // namespace Engine
