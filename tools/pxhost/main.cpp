// pxhost: the host game's stand-in for sysops and tests.
//   pxhost init DIR [--test] [--node N] [--port P]
//   pxhost play DIR [player] [--test] [--node N] [--mode R] [--minutes M] [-- parameters...]
//   pxhost show DIR [player] [--test]
//   pxhost serve DIR [--listen 127.0.0.1:2323] [--nodes N] [--test] [--charset C]
//   pxhost send DIR --to N --tag TAG [--from M] [--name ALIAS] [--date D] [body options...]
//   pxhost door DIR DROPFILE [--stdio | --connect HOST:PORT] [--node N] [--charset C]
//               [--most-minutes M] [--enroll]
// The command line is read by the CLI11 parser: an option without its value, a value outside
// its range or an argument no command takes is refused, naming it.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "pxhost.h"

namespace {

// This is the whole of the help, since main turns the parser's own help flag off: an option added
// there shows up for users only once it is written here too.
const char* const USAGE =
    "usage: pxhost init DIR [--test] [--node N] [--port P]\n"
    "       pxhost play DIR [player] [--test] [--node N] [--mode R] [--minutes M]"
    " [-- extra parameters]\n"
    "       pxhost show DIR [player] [--test]\n"
    "       pxhost serve DIR [--listen 127.0.0.1:2323] [--nodes N] [--test] [--charset C]\n"
    "       pxhost send DIR --to N --tag TAG [--from M] [--name ALIAS] [--date D] [--test]\n"
    "                   [--line TEXT]... [--amount N] [--action A] [--result R]\n"
    "                   [--esteem E] [--hours H] [--item ITEM*VALUE]...\n"
    "       pxhost door DIR DROPFILE [--stdio | --connect HOST:PORT] [--node N]\n"
    "                   [--charset cp437|utf8|auto] [--most-minutes M] [--enroll]\n"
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
    "        MWANTED --line; PITEMS --line and up to 15 --item ITEM*VALUE (ITEM an item\n"
    "        number 0 to 60, VALUE its dollars); TRASH --action; SABOTAGE --hours; VREAL\n"
    "        two --line. Tags are matched without regard to case. The sender is player M\n"
    "        (0 by default) under its alias\n"
    "  serve a tiny telnet BBS on a loopback port (default 127.0.0.1:2323, 4 nodes): each\n"
    "        caller gets the next free node, picks a player and plays the academy;\n"
    "        --charset CP437, UTF8 or AUTO says what the callers' terminals show;\n"
    "        try it with: telnet 127.0.0.1 2323\n";

void usage(std::FILE* to) { std::fputs(USAGE, to); }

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

// A whole number from lo to hi, said in words when it is not one.
CLI::Validator within(long long lo, long long hi, const std::string& says) {
  // CLI11 takes the returned string as the error, and an empty one as acceptance. The typed text
  // is judged before it is converted, so "+5" and "0x10" are refused.
  return CLI::Validator(
      [lo, hi, says](std::string& value) -> std::string {
        // The index where the digits must begin: 1 after a minus sign, else 0. Asking for more
        // characters than that refuses both an empty value and a lone "-".
        std::size_t digits = !value.empty() && value[0] == '-' ? 1 : 0;
        // Eleven characters is the length of -2147483648, the longest 32-bit number, and keeps
        // stoll from overflowing. With 0 to 255, "2x" fails here and "256" fails the range below;
        // both end in the same message.
        bool number = value.size() > digits && value.size() <= 11 &&
                      value.find_first_not_of("0123456789", digits) == std::string::npos;
        if (number) {
          long long n = std::stoll(value);
          if (n >= lo && n <= hi) return {};
        }
        return "takes " + says + ", not " + value;
      },
      says);
}

const std::string PLAYER = "a player number 0 to 255";
const std::string BIG = "a 32-bit number";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before anything is checked, so it wins over a wrong command and exits with
  // 0. A bare pxhost gets the same text on stderr with 2, the code main gives for a refused
  // command line.
  if (asksForHelp(args)) {
    usage(stdout);
    return 0;
  }
  if (args.empty()) {
    usage(stderr);
    return 2;
  }
  const std::vector<std::string> commands = {"init", "play", "show", "serve", "send", "door"};
  if (std::find(commands.begin(), commands.end(), args[0]) == commands.end()) {
    std::fprintf(stderr, "pxhost: %s is not a command: init, play, show, serve, send or door\n",
                 args[0].c_str());
    return 2;
  }
  // What follows "--" goes to the door as it is, never to the parser.
  std::vector<std::string> extra;
  // Copied before it is erased, because erase invalidates the iterator. "play D 3 -- A B" leaves
  // play, D, 3 in args and A, B in extra.
  if (auto dashes = std::find(args.begin(), args.end(), "--"); dashes != args.end()) {
    extra.assign(dashes + 1, args.end());
    args.erase(dashes, args.end());
  }

  CLI::App app("pxhost, the host game's stand-in", "pxhost");
  app.set_help_flag();
  app.require_subcommand(1, 1);
  // Several commands bind their options to these same locals by reference, which works because
  // exactly one command is parsed. They must outlive app.parse, which fills them; a default stands
  // where its option is not given.
  std::string dir;
  bool test = false;
  int node = 1;
  auto common = [&](CLI::App* command) {
    command->add_option("DIR", dir, "the data directory")->required();
    command->add_flag("--test", test, "the test file set");
  };

  CLI::App* init = app.add_subcommand("init");
  common(init);
  int port = 0;
  init->add_option("--node", node)->check(within(0, 255, "a node number 0 to 255"));
  init->add_option("--port", port)->check(within(0, 255, "a port 0 to 255"));

  CLI::App* play = app.add_subcommand("play");
  common(play);
  int player = 0;
  std::string mode;
  int minutes = 60;
  play->add_option("player", player)->check(within(0, 254, PLAYER));
  play->add_option("--node", node)->check(within(0, 255, "a node number 0 to 255"));
  play->add_option("--mode", mode, "the run mode");
  play->add_option("--minutes", minutes)->check(within(-32768, 32767, "minutes -32768 to 32767"));

  CLI::App* show = app.add_subcommand("show");
  common(show);
  show->add_option("player", player)->check(within(0, 254, PLAYER));

  CLI::App* serve = app.add_subcommand("serve");
  common(serve);
  std::string listen = "127.0.0.1:2323";
  int nodes = 4;
  std::string charset = "CP437";
  serve->add_option("--listen", listen);
  serve->add_option("--nodes", nodes)->check(within(1, 255, "1 to 255 nodes"));
  // As a transform, IsMember replaces the typed word with the spelling in the list, so utf8
  // reaches serveCommand as UTF8.
  serve->add_option("--charset", charset)
      ->transform(CLI::IsMember({"CP437", "UTF8", "AUTO"}, CLI::ignore_case));

  CLI::App* send = app.add_subcommand("send");
  common(send);
  pxhost::SendOptions o;
  send->add_option("--to", o.to)->required()->check(within(0, 255, PLAYER));
  send->add_option("--tag", o.tag)->required();
  send->add_option("--from", o.from)->check(within(0, 255, PLAYER));
  CLI::Option* name = send->add_option("--name", o.name);
  CLI::Option* date = send->add_option("--date", o.date);
  // A vector option would otherwise also take the plain words that follow its value; this way each
  // --line or --item takes one and is repeated for more.
  send->add_option("--line", o.lines)->allow_extra_args(false);
  send->add_option("--item", o.items)->allow_extra_args(false);
  // Each option writes straight into its map entry, so no key may be removed from o.numbers before
  // the parse. The keys are the option names: one added in SendOptions is parsed here with the
  // 32-bit range unless it is singled out below.
  for (auto& [option, number] : o.numbers) {
    bool zeroToNineteen = option == "--action";
    bool result = option == "--result";
    CLI::Validator range = zeroToNineteen ? within(0, 19, "an action 0 to 19")
                           : result       ? within(0, 1, "0 (accepted) or 1 (rejected)")
                                          : within(INT32_MIN, INT32_MAX, BIG);
    send->add_option(option, number)->check(range);
  }

  // door does not go through common: it has no --test, and its node must be able to stay unset
  // instead of defaulting to 1.
  CLI::App* door = app.add_subcommand("door");
  pxhost::DoorOptions d;
  std::string doorDir;
  std::string dropFile;
  int doorNode = 0;
  int mostMinutes = 0;
  door->add_option("DIR", doorDir, "the data directory")->required();
  door->add_option("DROPFILE", dropFile, "the BBS's drop file")->required();
  CLI::Option* stdio = door->add_flag("--stdio", d.stdio);
  CLI::Option* connect = door->add_option("--connect", d.connect);
  stdio->excludes(connect);
  CLI::Option* nodeGiven =
      door->add_option("--node", doorNode)->check(within(0, 255, "a node number 0 to 255"));
  door->add_option("--charset", d.charset)
      ->transform(CLI::IsMember({"CP437", "UTF8", "AUTO"}, CLI::ignore_case));
  CLI::Option* capped = door->add_option("--most-minutes", mostMinutes)
                            ->check(within(0, 32767, "minutes 0 to 32767"));
  door->add_flag("--enroll", d.enroll);

  // The first entry takes the place of argv[0], which the parser skips. The others point into the
  // strings of args, so args must not change until parse returns.
  std::vector<const char*> parsed{"pxhost"};
  for (const std::string& a : args) parsed.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(parsed.size()), parsed.data());
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    std::size_t colon = what.find(':');
    // The type picks out a wrong count of values, the ending picks too few of them, and the colon
    // marks where the option's name stops for the cut below. "--port: ... missing" becomes
    // "--port: requires a value".
    bool noValue = dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr &&
                   what.ends_with(" missing") && colon != std::string::npos;
    // The parser's own words for an option without its value name the type; the option is what
    // the caller needs to hear.
    if (noValue) what = what.substr(0, colon) + ": requires a value";
    std::fprintf(stderr, "pxhost: %s\n", what.c_str());
    std::fprintf(stderr, "(pxhost --help lists the commands and their options)\n");
    return 2;
  }
  if (!extra.empty() && !play->parsed()) {
    std::fprintf(stderr, "pxhost: only play passes parameters after -- to the door\n");
    return 2;
  }
  // With neither option the mode is 0, and --test alone makes it 2. A mode other than 0 then turns
  // the test set on, so --mode 2 alone uses the test files, while --test --mode 0 stays as given.
  // This must come before o.test and the calls below take the settled value.
  if (mode.empty()) mode.assign(1, test ? '2' : '0');
  if (mode != "0") test = true;
  o.test = test;
  o.nameGiven = name->count() > 0;
  o.dateGiven = date->count() > 0;
  // A number left out and one given as 0 look alike in o.numbers; o.given tells them apart, and
  // buildFields refuses a tag whose number is not in it.
  for (const auto& [option, number] : o.numbers)
    if (send->count(option) > 0) o.given.insert(option);
  std::string nodeText = std::to_string(node);
  // Exactly one command was parsed, so when none of these tests matches it is send. What the
  // command returns becomes the exit code.
  if (init->parsed()) return pxhost::initCommand(dir, test, nodeText, port);
  if (play->parsed()) return pxhost::playCommand(dir, player, nodeText, test, mode, minutes, extra);
  if (show->parsed()) return pxhost::showCommand(dir, player, test);
  if (serve->parsed()) return pxhost::serveCommand(dir, test, listen, nodes, charset);
  if (door->parsed()) {
    d.dir = doorDir;
    d.dropFile = dropFile;
    // 0 is a valid value for both options, so the ints are copied only when the option appeared;
    // otherwise the optional stays empty.
    if (nodeGiven->count() > 0) d.node = doorNode;
    if (capped->count() > 0) d.mostMinutes = mostMinutes;
    d.charset = cdy::upperCaseString(d.charset);
    return pxhost::doorCommand(d);
  }
  return pxhost::sendCommand(dir, o);
}
