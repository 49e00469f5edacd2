// masterdb: checks and builds master tables, validates, dumps and describes master data files.

#include <iostream>
#include <string>
#include <vector>

#include "master/records/MasterDbTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Zelt::App::Mst::Tool::RunMasterDb(args, std::cout, std::cerr);
}
