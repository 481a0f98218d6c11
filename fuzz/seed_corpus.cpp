// Writes the seed inputs of the fuzz targets whose inputs are the project's own formats, made by
// the project's own encoders, so a seed is always a file the programs write:
//   fuzz_seeds fuzz/corpus
// Each seed goes to <corpus>/<target>/seed_<what>; a seed already there is written anew.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/academy_record.h"
#include "data/message_body.h"
#include "data/message_file.h"
#include "data/message_journal.h"
#include "data/module_registry.h"
#include "data/partner_table.h"
#include "data/player_record.h"

namespace {

namespace fs = std::filesystem;
using cdy::Text;

// Both overloads end in the same file write, so text seeds and byte-vector seeds follow one naming
// rule. Target and seed name together form the path, so two seeds of one target must differ in
// `what` or the later one replaces the earlier.
struct Seeds {
  fs::path corpus;

  void write(std::string_view target, std::string_view what, std::string_view bytes) const {
    fs::path dir = corpus / target;
    // Does nothing when the directory is already there, and makes the corpus root too on a first
    // run.
    fs::create_directories(dir);
    // Binary mode keeps line ends as they were encoded, and truncation leaves no tail of a longer
    // older seed.
    std::ofstream out(dir / ("seed_" + std::string(what)), std::ios::binary | std::ios::trunc);
    // Written by length, since seeds hold NUL bytes that would end a C string.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void write(std::string_view target, std::string_view what,
             const std::vector<uint8_t>& bytes) const {
    write(target, what,
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
};

// The visitor record the message seeds start from. All pockets are emptied before the first is
// filled, which leaves pocket 1 free for the item messageSeeds puts there.
cdy::PlayerRecord aPlayer() {
  cdy::PlayerRecord p;
  p.alias = "Keller";
  p.bankedMoney = 2200;
  p.pocketMoney = 35;
  p.selfEsteem = 40;
  p.hoursAllowed = 8;
  p.hoursUsed = 2;
  p.pocketItems.fill(cdy::EMPTY_POCKET);
  p.pocketItems[0] = 4;
  return p;
}

std::vector<uint8_t> recordBytes(const cdy::PlayerRecord& p) {
  // Sized before encoding, because encode fills the storage it is given.
  std::vector<uint8_t> bytes(cdy::PlayerRecord::SIZE);
  p.encode(bytes);
  return bytes;
}

// One message to encode: `what` names the seed, `tag` picks the message kind, and `fields` holds
// text lines, numbers and item strings, in that order.
struct SampleMessage {
  std::string_view what;
  std::string_view tag;
  cdy::MessageFields fields;
};

const std::vector<SampleMessage>& sampleMessages() {
  static const std::vector<SampleMessage> samples = {
      {"transfer", "TRANSFER", {{"`3A gift from Big Joe."}, {1000}, {}}},
      {"tampered", "TAMPERED", {{"`3Someone broke into your account!"}, {-500}, {}}},
      {"items", "PITEMS", {{"`3Items from the quartermaster:"}, {}, {"12*500", "60*3"}}},
      {"flirt", "FLIRT", {{}, {3}, {}}},
      {"flirt_answer", "FLIRTANS", {{}, {3, 1}, {}}},
      {"message", "MESSAGE", {{"First line.", "Second line."}, {}, {}}},
      {"bonus", "PBONUS", {{"`3Well done.", "`3Keep it up."}, {5, 2}, {}}},
      {"sabotage", "SABOTAGE", {{}, {2}, {}}},
      {"partner", "PARTNER", {{}, {}, {}}},
  };
  return samples;
}

std::string messageFile(const SampleMessage& sample) {
  cdy::Message m = cdy::composeMessage(sample.tag, "3/5/97", "Big Joe", 1, sample.fields);
  return cdy::messageBytes(m);
}

// Builds in memory, from a message file's bytes, the TakenMessage a journal needs; no file is
// read.
cdy::TakenMessage takenFrom(std::string_view file) {
  cdy::MessageCut cut = cdy::cutOldestMessage(file);
  cdy::TakenMessage taken;
  taken.header = cut.header;
  const cdy::MessageTag* tag = cdy::tagOfLine(cut.header.tag);
  // A tag line that matches no known tag gives a null pointer, so the body is then read as
  // Unknown.
  taken.body = cdy::readMessageBody(tag ? tag->kind : cdy::MessageKind::Unknown, cut.body);
  taken.moreMessages = !cut.rest.empty();
  return taken;
}

// Each sample gives two seeds: a player record followed directly by the message file, and a
// journal behind one leading byte. A last seed puts all the samples' messages behind a single
// record.
void messageSeeds(const Seeds& seeds) {
  cdy::PlayerRecord before = aPlayer();
  std::string two;
  for (const SampleMessage& sample : sampleMessages()) {
    std::string file = messageFile(sample);
    two += file;
    std::vector<uint8_t> effect = recordBytes(before);
    effect.insert(effect.end(), file.begin(), file.end());
    seeds.write("message_effect_fuzz", sample.what, effect);

    cdy::MessageJournal journal{before, before, takenFrom(file)};
    // The same change for every sample, whatever its message says: the bank goes from 2200 to 3200
    // and pocket 1 gets item 12, so before and after always differ.
    journal.after.bankedMoney += 1000;
    journal.after.pocketItems[1] = 12;
    std::vector<uint8_t> bytes = cdy::encodeJournal(journal);
    bytes.insert(bytes.begin(), 0x5A);  // the mixed record: some bytes before, some after
    seeds.write("journal_fuzz", sample.what, bytes);
  }
  std::vector<uint8_t> effect = recordBytes(before);
  effect.insert(effect.end(), two.begin(), two.end());
  seeds.write("message_effect_fuzz", "all", effect);
}

// In each seed here the first byte picks the kind of file and the file itself starts at index 1.
void hostFileSeeds(const Seeds& seeds) {
  // The vector starts zeroed, so every setting not assigned below is 0. The 1 added to each offset
  // skips the leading byte: offset 224 lands at index 225.
  std::vector<uint8_t> settings(cdy::HostSettings::SIZE + 1);
  settings[0] = 0;
  settings[1 + 224] = 25;   // the ATM's skim, percent
  settings[1 + 228] = 3;    // break-ins a day
  settings[1 + 300] = 200;  // work hours
  seeds.write("host_files_fuzz", "settings", settings);

  cdy::PartnerTable table = cdy::PartnerTable::empty();
  table.entries[0].requesterName = "Keller";
  table.entries[0].partnerName = "Big Joe";
  table.entries[0].marks = {0, 0, 3, 1};
  std::vector<uint8_t> partners(cdy::PartnerTable::SIZE + 1);
  partners[0] = 1;
  table.encode(std::span(partners).subspan(1));
  seeds.write("host_files_fuzz", "partners", partners);

  std::vector<uint8_t> academy(1 + 3 * cdy::AcademyRecord::SIZE);
  // The low two bits pick the file and the bits above them the record: 2 | (1 << 2) is 6.
  academy[0] = 2 | (1 << 2);  // the academy file, record 1
  for (int r = 0; r < 3; ++r) {
    cdy::AcademyRecord record = cdy::AcademyRecord::newRecord();
    // Grades 0, 3 and 6, so the three records can be told apart.
    record.testGrade = static_cast<int16_t>(r * 3);
    // Record r starts at 1 + r * SIZE, so the records lie end to end behind the leading byte.
    record.encode(std::span(academy).subspan(1 + r * cdy::AcademyRecord::SIZE));
  }
  seeds.write("host_files_fuzz", "academy", academy);
}

// A gap of 0 ms before each byte, or `gap` for every one.
std::string arrivals(std::string_view bytes, uint8_t flags, uint8_t gap = 0) {
  // The flags byte comes first, then a gap and a byte for each byte of input, so n bytes become 1
  // + 2n. The lone escape with flags 2 and gap 100 becomes 02 64 1B.
  std::string input(1, static_cast<char>(flags));
  for (char c : bytes) input += {static_cast<char>(gap), c};
  return input;
}

// Command-line parameters as the command line target reads them: separated by NUL bytes.
std::string parameters(std::initializer_list<std::string_view> list) {
  std::string joined;
  for (std::string_view p : list) {
    if (p.data() != list.begin()->data()) joined.push_back('\0');
    joined += p;
  }
  return joined;
}

void keySeeds(const Seeds& seeds) {
  seeds.write("caller_keys_fuzz", "arrows", arrivals("\x1B[A\x1B[B\x1BOP x\x7F", 0, 20));
  // The literal is split before "a" because a hex escape takes every hex digit that follows, and
  // \x80a would be read as one escape.
  seeds.write("caller_keys_fuzz", "utf8",
              arrivals("\xC3\xA9\xE2\x94\x80"
                       "a",
                       1, 200));
  seeds.write("caller_keys_fuzz", "lone_escape", arrivals("\x1B", 2, 100));
  seeds.write("caller_keys_fuzz", "probe", arrivals("RIPSCRIP015400\x1B[12;1R\x1B[12;2R", 1));
  // The length 2 is given because the first byte is NUL, which would otherwise leave the string
  // empty.
  seeds.write("local_ansi_fuzz", "screen",
              std::string("\0\x10", 2) +
                  "\x1B[2J\x1B[1;33mCadetry\x1B[0m\r\n\x1B[10;20H\x1B[5;31;44mX\x1B[K\x1B[s"
                  "\x1B[3A\x1B[2C\x1B[u\t\x0C\x1B[7m\x1B[25;80H\xDB\x1B[m");
  seeds.write("command_line_fuzz", "visit",
              parameters({"1", "0", "0", "4", "3", "60", "1", "0", "0", "0", "0"}));
  seeds.write("command_line_fuzz", "switches",
              parameters({"../2", "-1", "2", "99", "5", "99999", "300", "/M", "/K7000", "/U"}));
}

}  // namespace

// Takes exactly one argument, the corpus directory; otherwise it prints the usage and returns 2
// before writing anything. The three seed groups write to different targets, so their order does
// not matter.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIRECTORY\n");
    return 2;
  }
  Seeds seeds{fs::path(argv[1])};
  messageSeeds(seeds);
  hostFileSeeds(seeds);
  keySeeds(seeds);
  return 0;
}
