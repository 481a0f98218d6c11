// The door control files pxhost writes: every key with a comment line before it saying what it
// does and which values it takes, and the connection chosen for the node's port.

#include <fstream>
#include <string>
#include <system_error>

#include "pxhost.h"

namespace pxhost {
namespace {

// A key that is written the same way in every control file. The connection keys do not use this
// type, because whether they are in force depends on the form.
struct ControlLine {
  const char* comment;  // the line before the key, without its "; "
  const char* key;      // the key as written; a leading ";" leaves it out, showing its form
};

// Each line passes through withNode, so {node} may stand in any of them, but only once per line.
constexpr const char* HEADER[] = {
    "Door control file of node {node}, read at the start of every visit on the node.",
    "A line whose first or second character is \";\" is a comment; a key left out this way",
    "shows its form (remove the \";\" to use it). Keys and their values are read without",
    "regard to case, paths keep theirs. A later line overrides an earlier one, and every line",
    "overrides the \"/\" switches on cdy's command line.",
};

// All of these are written in force, so the values here are the settings a newly written file
// starts with.
constexpr ControlLine SCREEN_LINES[] = {
    {"STATUS ON|OFF: the status line's clock, the inactivity exit and the time limit (ON), or "
     "none of them (OFF).",
     "STATUS ON"},
    {"COLOR or MONO: the sysop's screen in colour or in black and white.", "COLOR"},
    {"STATFORE 0..255: the status line's text colour while the door starts (the academy then "
     "shows it yellow on blue).",
     "STATFORE 7"},
    {"STATBACK 0..255: the status line's background colour while the door starts.", "STATBACK 1"},
    {"BBSTYPE LOCAL|QUICK|PCB12|WWIV|PCB15|RBBS|RBBS1|PHOENIX|QBBS|QBBS1|PCB14|DOORSYS|SPITFIRE|"
     "2AM|TRIBBS: checked only.",
     "BBSTYPE LOCAL"},
};

// Written above the connection lines for the Local form, in which all of them except CHARSET are
// left out.
constexpr const char* LOCAL_NOTE[] = {
    "Port 0 (cdy's parameter 7) plays a local visit on the sysop's terminal: no caller, and",
    "the connection lines below are not used. For a caller, start cdy with a nonzero port and",
    "remove the \";\" before one of STDIO, DESCRIPTOR or CONNECT.",
};

constexpr const char* CALLER_NOTE[] = {
    "The caller's connection, used when cdy's parameter 7 (the port) is not 0; port 0 plays a",
    "local visit and uses none of it.",
};

// The handed-over connection lines, in the order written; each form enables one of them.
constexpr const char* FOSSIL_COMMENT =
    "FOSSIL: the caller's connection is one the BBS opened (STDIO, DESCRIPTOR or CONNECT), not "
    "a tty device.";
constexpr const char* STDIO_COMMENT =
    "STDIO: the caller on cdy's standard input and output (a pty or the socket itself).";
constexpr const char* DESCRIPTOR_COMMENT =
    "DESCRIPTOR n: the caller on the socket or tty the BBS passes as inherited descriptor n.";
constexpr const char* CONNECT_COMMENT =
    "CONNECT address port: cdy connects to the BBS on a loopback address (127.x.x.x, ::1, "
    "localhost).";
constexpr const char* TELNET_COMMENT =
    "TELNET: the connection speaks telnet (a raw socket from a telnet listener); leave it out "
    "for a pty or ssh.";
constexpr const char* DEVICE_COMMENT =
    "DEVICE1..DEVICE4 path, without FOSSIL: the tty device of port 1..4 for a serial line "
    "(/dev/ttyS0..3 unless named).";
constexpr const char* LOCKBAUD_COMMENT =
    "LOCKBAUD 300..115200: the tty device's speed; without it the speed is left as it is.";
constexpr const char* XFOSSIL_COMMENT =
    "XFOSSIL in place of FOSSIL: the connection used exactly as handed over (no raw mode, no "
    "speed change, never closed).";
constexpr const char* CHARSET_COMMENT =
    "CHARSET CP437|UTF8|AUTO: what the caller's terminal shows: the PC's code page (CP437), "
    "UTF-8, or whichever the terminal answers at the start (AUTO).";
// Goes through comment() as one text, so it comes out as a single long line at the end of the
// file.
constexpr const char* FOOTER =
    "Read for old control files, without effect here: PORT1..PORT4, NODIRECT, SYSOPFIRST, "
    "SYSOPLAST, BBSNAME, MAXTIME, COLOR1, BBSDROP; DIGI is a tty device as DEVICE1..DEVICE4 name.";

// Replaces the first {node}, whose length is the 6 below, and returns text without it unchanged.
// With node "3", "of node {node}," becomes "of node 3,".
std::string withNode(std::string text, const std::string& node) {
  std::string::size_type at = text.find("{node}");
  if (at != std::string::npos) text.replace(at, 6, node);
  return text;
}

// Only the start of the text gets the "; ", so the text must not contain a line break: what
// followed it would be read as a key.
void comment(std::string& out, const std::string& text) { out += "; " + text + "\r\n"; }

// With used false the key keeps its explanation but gets a ";" directly before it: STDIO becomes
// ";STDIO", which the sysop can enable by removing one character.
void keyLine(std::string& out, const char* commentText, const std::string& key, bool used) {
  comment(out, commentText);
  out += (used ? "" : ";") + key + "\r\n";
}

// Writes every connection key whatever the form, and the form only decides which are in force. For
// TelnetDescriptor with descriptor 7 these are FOSSIL, DESCRIPTOR 7, TELNET and CHARSET; for
// StandardIo they are FOSSIL, STDIO and CHARSET.
void connectionLines(std::string& out, ControlForm form, int descriptor,
                     const std::string& charset) {
  bool handedOver = form != ControlForm::Local;
  keyLine(out, FOSSIL_COMMENT, "FOSSIL", handedOver);
  keyLine(out, XFOSSIL_COMMENT, "XFOSSIL", false);
  keyLine(out, STDIO_COMMENT, "STDIO", form == ControlForm::StandardIo);
  bool onDescriptor = form == ControlForm::Descriptor || form == ControlForm::TelnetDescriptor;
  // The number is written even when the line is left out, where it merely shows the key's form.
  keyLine(out, DESCRIPTOR_COMMENT, "DESCRIPTOR " + std::to_string(descriptor), onDescriptor);
  // Never in force here: the address and port are an example for the sysop to edit.
  keyLine(out, CONNECT_COMMENT, "CONNECT 127.0.0.1 5000", false);
  keyLine(out, TELNET_COMMENT, "TELNET", form == ControlForm::TelnetDescriptor);
  keyLine(out, CHARSET_COMMENT, "CHARSET " + charset, true);
  keyLine(out, DEVICE_COMMENT, "DEVICE1 /dev/ttyUSB0", false);
  keyLine(out, LOCKBAUD_COMMENT, "LOCKBAUD 38400", false);
}

}  // namespace

// The node is appended only when the file set keeps one control file per node; otherwise all nodes
// get the same name.
std::string controlFileName(bool test, const std::string& node) {
  const cdy::FileSet& files = fileSet(test);
  return files.controlFile + (files.controlFileByNode ? node : "");
}

// Builds the whole text in memory and touches no file; writeControlFile puts it on disk. The node
// is inserted as given, without a check.
std::string controlFileText(ControlForm form, const std::string& node, int descriptor,
                            const std::string& charset) {
  std::string out;
  for (const char* line : HEADER) comment(out, withNode(line, node));
  out += "\r\n";
  for (const ControlLine& line : SCREEN_LINES) keyLine(out, line.comment, line.key, true);
  out += "\r\n";
  if (form == ControlForm::Local) {
    for (const char* line : LOCAL_NOTE) comment(out, line);
  } else {
    for (const char* line : CALLER_NOTE) comment(out, line);
  }
  connectionLines(out, form, descriptor, charset);
  out += "\r\n";
  comment(out, FOOTER);
  return out;
}

// Writes the text under a temporary name and then renames it over the real one, so a door that
// opens the control file does not meet one still being written. On false, the file under the real
// name has not been replaced.
bool writeControlFile(const fs::path& dir, const std::string& name, const std::string& text) {
  // The temporary file sits in the same directory because a rename cannot cross file systems.
  fs::path temporary = dir / (name + ".new");
  {
    // Binary mode keeps the "\r\n" endings as built, and trunc drops whatever an earlier attempt
    // left under this name. The block closes the stream, writing out what it still buffers, before
    // the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) return false;
  }
  // With an error_code the rename reports failure through it instead of throwing, and the caller
  // gets false.
  std::error_code error;
  fs::rename(temporary, dir / name, error);
  return !error;
}

// Insert "D" on node 3 gives "PXD.3". In test mode the node is ignored and the name is "QAD.0".
std::string insertedControlFileName(std::string_view insert, bool test, int node) {
  return test ? "QA" + std::string(insert) + ".0"
              : "PX" + std::string(insert) + "." + std::to_string(node);
}

}  // namespace pxhost
