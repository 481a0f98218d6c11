// pxhost: the host game's stand-in for sysops and tests.
//   pxhost init DIR [--test] [--node N] [--port P]
//   pxhost play DIR [player] [--test] [--node N] [--mode R] [--minutes M] [-- parameters...]
//   pxhost show DIR [player] [--test]
//   pxhost serve DIR [--listen 127.0.0.1:2323] [--nodes N] [--test]
//   pxhost send DIR --to N --tag TAG [--from M] [--name ALIAS] [--date D] [body options...]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pxhost.h"

namespace {

void usage(std::FILE* to = stderr) {
  std::fputs(
      "usage: pxhost init DIR [--test] [--node N] [--port P]\n"
      "       pxhost play DIR [player] [--test] [--node N] [--mode R] [--minutes M]"
      " [-- extra parameters]\n"
      "       pxhost show DIR [player] [--test]\n"
      "       pxhost serve DIR [--listen 127.0.0.1:2323] [--nodes N] [--test]\n"
      "       pxhost send DIR --to N --tag TAG [--from M] [--name ALIAS] [--date D] [--test]\n"
      "                   [--line TEXT]... [--amount N] [--action A] [--result R]\n"
      "                   [--esteem E] [--hours H] [--item ITEM*VALUE]...\n"
      "  init  makes DIR a ready data directory: players, module registry, host settings,\n"
      "        partner table and the door control file (--test: the test file set);\n"
      "        the control file plays locally for port 0, on standard input/output\n"
      "        for a nonzero port P\n"
      "  play  starts cdy beside pxhost for one academy visit in local mode, then prints\n"
      "        the exit code, nextModule and the changed fields of the player's records\n"
      "  show  prints a player's record, academy record, the best times and the\n"
      "        messages waiting for the player\n"
      "  send  posts a message to player N as the host game does, under the file's lock:\n"
      "        FLIRT --action; FLIRT ANSWER --action --result; MESSAGE and \"The Chief\"\n"
      "        1 to 15 --line; TRANSFER and TAMPERED --line --amount; PARTNER, ACCPART,\n"
      "        REJPART, FIRED, DPARTNER nothing; PBONUS --line --esteem --line --hours;\n"
      "        MWANTED --line; PITEMS --line and --item; TRASH --action; SABOTAGE --hours;\n"
      "        VREAL two --line. The sender is player M (0 by default) under its alias\n"
      "  serve a tiny telnet BBS on a loopback port (default 127.0.0.1:2323, 4 nodes): each\n"
      "        caller gets the next free node, picks a player and plays the academy;\n"
      "        try it with: telnet 127.0.0.1 2323\n",
      to);
}

// "--help" or "-h" anywhere before "--", except as the text of an option that takes one.
bool asksForHelp(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--line" || args[i] == "--name") {
      ++i;
    } else if (args[i] == "--help" || args[i] == "-h") {
      return true;
    }
  }
  return false;
}

bool isNumber(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (asksForHelp(args)) {
    usage(stdout);
    return 0;
  }
  if (args.size() < 2) {
    usage();
    return 2;
  }
  std::string command = args[0];
  pxhost::fs::path dir = args[1];
  if (command == "send") return pxhost::sendCommand(dir, {args.begin() + 2, args.end()});
  bool test = false;
  std::string node = "1";
  std::string mode;
  int player = 0;
  int minutes = 60;
  int port = 0;
  int nodes = 4;
  std::string listen = "127.0.0.1:2323";
  std::vector<std::string> extra;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--test") {
      test = true;
    } else if (a == "--node" && hasValue && isNumber(args[i + 1])) {
      node = args[++i];
    } else if (a == "--port" && hasValue && isNumber(args[i + 1])) {
      port = std::atoi(args[++i].c_str());
    } else if (a == "--nodes" && hasValue && isNumber(args[i + 1])) {
      nodes = std::atoi(args[++i].c_str());
    } else if (a == "--listen" && hasValue) {
      listen = args[++i];
    } else if (a == "--mode" && hasValue) {
      mode = args[++i];
    } else if (a == "--minutes" && hasValue && isNumber(args[i + 1])) {
      minutes = std::atoi(args[++i].c_str());
    } else if (a == "--") {
      extra.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (isNumber(a) && a.size() <= 3) {
      player = std::atoi(a.c_str());
    } else {
      std::fprintf(stderr, "pxhost: unknown argument %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  if (mode.empty()) mode.assign(1, test ? '2' : '0');
  if (mode != "0") test = true;
  if (command == "init") return pxhost::initCommand(dir, test, node, port);
  if (command == "play") return pxhost::playCommand(dir, player, node, test, mode, minutes, extra);
  if (command == "show") return pxhost::showCommand(dir, player, test);
  if (command == "serve") return pxhost::serveCommand(dir, test, listen, nodes);
  usage();
  return 2;
}
