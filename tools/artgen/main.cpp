// artgen <master dir> -o <assets dir> [--existing <catalogue.json>] [--stage-settings <EventResourceSettings.json>]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "artgen/ArtGen.h"

// The exit code tells a calling script what happened: 2 for a bad command line, 1 when an
// exception stops the run, 0 otherwise.
int main(int argc, char** argv) {
    using namespace Zelt::Tools::ArtGen;
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "artgen: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            // Stepping i here consumes the value, so the loop does not read it again as an
            // argument: with "master -o out", i goes from 2 to 3 here and the loop ends at 4.
            return argv[++i];
        };
        if (arg == "-o") options.outDir = next();
        else if (arg == "--existing") options.existingCatalogue = next();
        else if (arg == "--stage-settings") options.stageSettings = next();
        else if (options.masterDir.empty()) options.masterDir = arg;
        else {
            std::fprintf(stderr, "artgen: unexpected argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (options.masterDir.empty() || options.outDir.empty()) {
        std::fprintf(stderr, "usage: artgen <master dir> -o <assets dir> [--existing <catalogue>] [--stage-settings <file>]\n");
        return 2;
    }
    try {
        const auto result = Generate(options);
        // Skipped keys and tables are reported on stderr but leave the exit code at 0, so a partly
        // drawn set still counts as success.
        for (const auto& message : result.skipped) std::fprintf(stderr, "%s\n", message.c_str());
        std::printf("artgen: %zu images\n", result.images.size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
