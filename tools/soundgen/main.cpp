// soundgen <master dir> --cues <cue list> -o <assets dir>
#include <cstdio>
#include <exception>
#include <string>

#include "soundgen/SoundGen.h"

// Turns the command line into an Options, hands it to Generate and maps the outcome to an exit
// code: 0 when Generate returns, 1 when it throws, 2 for bad usage, which is settled before
// Generate runs.
int main(int argc, char** argv) {
    using namespace Zelt::Tools::SoundGen;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Guards the argv[++i] reads below: with "-o" as the last argument, i + 1 equals argc and
        // there is no value to take.
        if ((arg == "-o" || arg == "--cues") && i + 1 >= argc) {
            std::fprintf(stderr, "soundgen: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "-o") options.outDir = argv[++i];
        else if (arg == "--cues") options.cueList = argv[++i];
        else if (options.masterDir.empty()) options.masterDir = arg;
        else {
            std::fprintf(stderr, "soundgen: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (options.masterDir.empty() || options.outDir.empty() || options.cueList.empty()) {
        std::fprintf(stderr, "usage: soundgen <master dir> --cues <cue list> -o <assets dir>\n");
        return 2;
    }
    try {
        const auto result = Generate(options);
        // Skipped tables are warnings on stderr; the exit code stays 0.
        for (const auto& message : result.skipped) std::fprintf(stderr, "%s\n", message.c_str());
        std::printf("soundgen: %d effects, %d songs, %d voices in %d packs\n", result.effects, result.songs,
                    result.voices, result.packs);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
