// The BBS's drop files as pxhost door reads them: each kind from its name, the fields it takes,
// and what it refuses, named by file, line and what the line holds.

#include "drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pxhost {
namespace {

// Builds a well-formed sample of each drop file kind as a vector of lines, so that a case can
// replace or cut lines before crlf joins them into the text parseDropFile gets. The parser answers
// with a variant: the first test takes the DropFile out of it and checks its fields, the second
// expects a DropFileError and compares its whole text. The samples are returned by value, so no
// case sees another's changes.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Eleven lines are exactly what the parser needs. The blanks around the real name must be trimmed,
// while the alias keeps its backquote codes.
std::vector<std::string> door32Lines() {
  return {"2",   "7", "38400", "Loopback BBS", "12", " Dana Keller ", "`9Kel`!ler", "20",
          "546", "3", "4"};
}

std::vector<std::string> doorSysLines() {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM2:38400";
  lines[3] = "5";
  lines[9] = "Joe Marsh";
  lines[17] = "1200";
  lines[18] = "20";
  lines[19] = "NG";
  lines[20] = "24";
  lines[35] = "Big Joe";
  return lines;
}

std::vector<std::string> dorInfoLines() {
  return {"BBS",  "SYS", "OP", "COM0", "38400 BAUD,N,8,1", "0", "RITA", "VANCE",
          "Town", "2",   "20", "33"};
}

TEST(DropFile, EachKindGivesTheLineTheUserAndTheTime) {
  DropFile d32 = std::get<DropFile>(parseDropFile("/bbs/node4/door32.sys", crlf(door32Lines())));
  EXPECT_EQ(d32.kind, DropFileKind::Door32);
  EXPECT_EQ(d32.line, CallerLine::Telnet);
  EXPECT_EQ(d32.handle, 7);
  EXPECT_EQ(d32.realName, "Dana Keller");
  EXPECT_EQ(d32.alias, "`9Kel`!ler");
  EXPECT_EQ(d32.minutesLeft, 546);
  EXPECT_EQ(d32.emulation, Emulation::Rip);
  EXPECT_EQ(d32.node, 4);

  // Line ends of LF alone must parse as well as CR LF.
  std::string lfOnly;
  for (const std::string& line : doorSysLines()) lfOnly += line + "\n";
  DropFile sys = std::get<DropFile>(parseDropFile("DOOR.SYS", lfOnly));
  EXPECT_EQ(sys.line, CallerLine::Serial);
  EXPECT_EQ(sys.comPort, 2);
  EXPECT_EQ(sys.node, 5);
  EXPECT_EQ(sys.realName, "Joe Marsh");
  EXPECT_EQ(sys.alias, "Big Joe");
  EXPECT_EQ(sys.minutesLeft, 20);
  EXPECT_EQ(sys.emulation, Emulation::Ascii);

  // The node comes from the digit in the file's name, not from its text: dorinfo3.def gives 3,
  // DORINFO.DEF gives none. The 0x1A after the last line must not disturb the result.
  DropFile info = std::get<DropFile>(parseDropFile("dorinfo3.def", crlf(dorInfoLines()) + "\x1A"));
  EXPECT_EQ(info.line, CallerLine::Local);
  EXPECT_EQ(info.node, 3);
  EXPECT_EQ(info.realName, "RITA VANCE");
  EXPECT_EQ(info.alias, "");
  EXPECT_EQ(info.emulation, Emulation::Avatar);
  EXPECT_EQ(info.minutesLeft, 33);
  EXPECT_EQ(std::get<DropFile>(parseDropFile("DORINFO.DEF", crlf(dorInfoLines()))).node,
            std::nullopt);
}

TEST(DropFile, WhatIsRefusedIsNamedByFileLineAndValue) {
  // `line` counts from 1 as the error texts do, hence the - 1.
  auto with = [](std::vector<std::string> lines, std::size_t line, std::string value) {
    lines[line - 1] = std::move(value);
    return crlf(lines);
  };
  struct Case {
    std::string name;
    std::string text;
    std::string error;
  };
  std::vector<std::string> short32 = door32Lines();
  short32.resize(10);
  std::vector<std::string> shortSys = doorSysLines();
  shortSys.resize(20);
  const std::vector<Case> cases = {
      {"DOOR32.SYS", with(door32Lines(), 9, "lots"),
       "DOOR32.SYS line 9 (minutes left) holds \"lots\", which is no number"},
      {"door32.sys", with(door32Lines(), 1, "5"),
       "door32.sys line 1 (line type) holds \"5\", which is not 0 (local), 1 or 2"},
      {"DOOR32.SYS", crlf(short32), "DOOR32.SYS has 10 lines; 11 are needed"},
      {"DOOR32.SYS", "", "DOOR32.SYS has 0 lines; 11 are needed"},
      {"DOOR.SYS", crlf(shortSys), "DOOR.SYS has 20 lines; 36 are needed"},
      {"DOOR.SYS", with(doorSysLines(), 1, "LPT1:"),
       "DOOR.SYS line 1 (the COM port) holds \"LPT1:\", which is no COM0: to COM255:"},
      {"DOOR.SYS", with(doorSysLines(), 19, "12x"),
       "DOOR.SYS line 19 (minutes left) holds \"12x\", which is no number"},
      {"DORINFO1.DEF", with(dorInfoLines(), 10, "3"),
       "DORINFO1.DEF line 10 (emulation) holds \"3\", which is not 0 to 2"},
      {"DORINFO1.DEF", with(dorInfoLines(), 12, "99999999999"),
       "DORINFO1.DEF line 12 (minutes left) holds \"99999999999\", which is no number"},
      {"CHAIN.TXT", crlf(door32Lines()),
       "CHAIN.TXT is no drop file this door reads: DOOR32.SYS, DOOR.SYS or DORINFOn.DEF"},
      {"DORINFOX.DEF", crlf(dorInfoLines()),
       "DORINFOX.DEF is no drop file this door reads: DOOR32.SYS, DOOR.SYS or DORINFOn.DEF"},
  };
  for (const Case& c : cases) {
    auto result = parseDropFile(c.name, c.text);
    // Must stop the test here, because std::get would throw on a result that holds a DropFile.
    ASSERT_TRUE(std::holds_alternative<DropFileError>(result)) << c.error;
    EXPECT_EQ(std::get<DropFileError>(result).text, c.error);
  }
}

}  // namespace
}  // namespace pxhost
