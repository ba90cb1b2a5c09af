// The plunger executable: parses options, prepares the data directory and the log,
// builds the engine, runs start-up, loads the main scene and runs the frame loop.
#include <iostream>

#include "app/GameApp.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    App::ParseResult parsed = App::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    App::GameApp app(*parsed.options);
    return app.Run();
}
