// cdy: one academy visit of one player, started by the host game.
//
// The host always passes the positional command line (eleven parameters). Asked for help or the
// version, cdy says how it is started, or which it is, on standard output and succeeds; started
// with fewer parameters it says how it is started on standard error and ends with exit code 2.
// Neither touches a file.

#include <cstdio>
#include <initializer_list>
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

constexpr std::string_view VERSION = "Cadetry v2.56\n";
constexpr int HOST_PARAMETERS = 11;

bool asksFor(int argc, char** argv, std::initializer_list<std::string_view> options) {
  for (int i = 1; i < argc; ++i) {
    for (std::string_view option : options)
      if (argv[i] == option) return true;
  }
  return false;
}

// The parameters that are not "/" switches.
int positionalParameters(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) count += argv[i][0] == '/' && argv[i][1] != '\0' ? 0 : 1;
  return count;
}

void print(std::string_view text, std::FILE* to) { std::fwrite(text.data(), 1, text.size(), to); }

}  // namespace

int main(int argc, char** argv) {
  if (asksFor(argc, argv, {"--help", "-h"})) {
    print(USAGE, stdout);
    return 0;
  }
  if (asksFor(argc, argv, {"--version"})) {
    print(VERSION, stdout);
    return 0;
  }
  if (positionalParameters(argc, argv) < HOST_PARAMETERS) {
    print(USAGE, stderr);
    return 2;
  }
  return cdy::runProgram(argc, argv);
}
