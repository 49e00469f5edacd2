// samplecanvas: draws the sample canvas headless and writes it as PNG.
//   samplecanvas OUT.png [--frames N]   (default 60 frames; the PNG is of the last one)

#include <cstdio>
#include <exception>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/app/HeadlessApplication.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UiSystem.h"
#include "samplecanvas/SampleCanvas.h"

using namespace Zelt::Engine;

int main(int argc, char** argv) {
    std::string out;
    int frames = 60;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // When --frames is the last argument it has no value, fails this test and ends in the
        // usage message, since the output name may not start with two dashes.
        if (arg == "--frames" && i + 1 < argc) {
            try {
                frames = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                // std::stoi throws for text without a leading number and for one too large for
                // int; zero sends both cases to the check below.
                frames = 0;
            }
            if (frames < 1) {
                std::fprintf(stderr, "samplecanvas: --frames needs a positive count\n");
                return 1;
            }
        } else if (out.empty() && !arg.starts_with("--")) {
            out = arg;
        } else {
            std::fprintf(stderr, "usage: samplecanvas OUT.png [--frames N]\n");
            return 1;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: samplecanvas OUT.png [--frames N]\n");
        return 1;
    }
    try {
        // The seed and both installs come before Build, which needs the UI and animation steps in
        // place.
        Random::SeedAll(1);
        Ui::UiSystem::Install();
        Animation::Install();
        HeadlessApplication app;
        Zelt::Tools::SampleCanvas::Build();
        // Asking for the shot at the same number that Run receives ties the PNG to the final
        // frame.
        app.ScheduleScreenshot(frames, out);
        app.Run(frames);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "samplecanvas: %s\n", e.what());
        return 1;
    }
    // An error that was only logged still makes the tool fail, so a script can rely on the exit
    // code.
    return Log::ErrorCount() > 0 ? 1 : 0;
}
