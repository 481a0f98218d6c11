// cdy: one academy visit of one player, started by the host game.
#include "frame/program.h"

int main(int argc, char** argv) { return cdy::runProgram(argc, argv); }
