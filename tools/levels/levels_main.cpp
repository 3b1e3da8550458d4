/*
 * Runs the levels tool on the command line's words with the real files, and returns its exit
 * status.
 */
#include <iostream>

#include "ports/game_dir.h"
#include "tools/levels/command_line.h"
#include "tools/levels/levels_tool.h"

int main(int argc, char** argv) {
    tovrik::PosixGameDir files;
    return tovrik::commandline::outputWritten(
        "tovrik-levels",
        tovrik::levelstool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, files));
}
