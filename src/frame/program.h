#pragma once
// The program: command line in, one visit, every ending through the exit procedures, exit code
// out.

namespace cdy {

int runProgram(int argc, char** argv);

}  // namespace cdy
