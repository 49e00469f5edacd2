// scenario: checks the scenario files against the master tables and builds them into the game's assets.

#include <iostream>
#include <string>
#include <vector>

#include "event/scenario/ScenarioCheck.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Zelt::App::Event::ScenarioCheck::RunTool(args, std::cout, std::cerr);
}
