// cdy: one academy visit of one player, started by the host game.
//
// The host always passes the positional command line; started without it, or asked for help or
// the version, cdy says how it is started and ends without touching a file.

#include <cstdio>
#include <string_view>

#include "frame/program.h"

namespace {

constexpr std::string_view USAGE =
    "Cadetry v2.56, the police academy of Patrox: one academy visit of one player.\n"
    "\n"
    "usage: cdy NODE PLAYER MODE SLOT GRAPHICS MINUTES PORT 0 0 0 RETURN [/switches]\n"
    "started by the host game in its data directory, which is the current directory:\n"
    "  1  NODE      BBS node number; names the control file PX.NODE\n"
    "  2  PLAYER    the player's record number in the player file, from 0\n"
    "  3  MODE      0 live (Patrox.dat); any other value test (DUZARUD.DAT); 1 also starts\n"
    "               a new academy day at every start and plays locally\n"
    "  4  SLOT      module registry slot it was started from (0..14); VOR.DAT must name\n"
    "               CDY.EXE there, or it ends at once without a word\n"
    "  5  GRAPHICS  3 ANSI colour, 5 RIP\n"
    "  6  MINUTES   minutes the caller has left\n"
    "  7  PORT      0 plays a local visit without a caller; a caller needs a nonzero port\n"
    "               (any number for STDIO, DESCRIPTOR and CONNECT, 1..4 for a tty device)\n"
    "  8-10         not used\n"
    "  11 RETURN    module registry slot the menu's Quit entry names (0..14)\n"
    "\n"
    "switches (a control-file line overrides them):\n"
    "  /S             the caller on standard input/output (STDIO)\n"
    "  /Dn            the caller on inherited descriptor n (DESCRIPTOR n)\n"
    "  /K[host:]port  connect back to the BBS on a loopback port (CONNECT host port)\n"
    "  /T             the connection speaks telnet (TELNET)\n"
    "  /Cn            port n in place of parameter 7\n"
    "  /Bspeed        line speed of a tty device (LOCKBAUD)\n"
    "  /Mxy           xy inserted into the control file name: PXxy.NODE\n"
    "  /R             RIP graphics in a local visit\n"
    "  /V             local screen off\n"
    "\n"
    "control file: PX.NODE in the data directory (QA.0 in test mode), door.ctl when it is\n"
    "missing; `pxhost init` writes one that explains every key.\n"
    "example: cdy 1 0 0 4 3 60 0 0 0 0 0   (a local visit of player 0 on node 1)\n"
    "more: README.md, section \"Running the door under a Linux BBS\".\n";

bool asksForUsage(int argc, char** argv) {
  if (argc < 2) return true;
  for (int i = 1; i < argc; ++i) {
    std::string_view parameter = argv[i];
    if (parameter == "--help" || parameter == "-h" || parameter == "--version") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (asksForUsage(argc, argv)) {
    std::fwrite(USAGE.data(), 1, USAGE.size(), stderr);
    return 2;
  }
  return cdy::runProgram(argc, argv);
}
