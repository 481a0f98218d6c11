#pragma once
// A visitor with messages waiting: the event fixture's door and keys, a player file of twenty
// players in a fresh data directory, and messages posted as other nodes write them.

#include <array>
#include <string>
#include <vector>

#include "data/message_file.h"
#include "data/player_record.h"
#include "events/event_fixture.h"
#include "messages/message_reader.h"
#include "support/messages.h"

namespace cdy::testing {

inline constexpr int VISITOR = 3;
inline constexpr int SENDER = 7;

class ReaderTest : public EventTest {
 protected:
  void SetUp() override {
    EventTest::SetUp();
    Visit& v = s.visit;
    v.playerIndex = VISITOR;
    v.player.playerNumber = VISITOR;
    v.player.bankedMoney = 1000;
    v.player.pocketItems.fill(EMPTY_POCKET);
    v.todayDate = "3/5/97";
    v.playerFileName = "Patrox.dat";
    std::string players;
    for (int i = 0; i < 20; ++i) {
      std::array<uint8_t, PlayerRecord::SIZE> bytes{};
      PlayerRecord().encode(bytes);
      players.append(bytes.begin(), bytes.end());
    }
    FreshDataDirectory::write("Patrox.dat", players);
  }

  // A message to the visitor from `sender`.
  static std::string message(const std::string& tagWord, const std::vector<Text>& body,
                             const std::string& name = "Keller", int sender = SENDER) {
    return testing::messageText(tagWord, "12/24/96", name, std::to_string(sender), body);
  }
  static void post(const std::string& bytes, int to = VISITOR) {
    std::string name = messageFileName(to);
    FreshDataDirectory::write(name, FreshDataDirectory::read(name) == "<missing>"
                                        ? bytes
                                        : FreshDataDirectory::read(name) + bytes);
  }
  static std::string waiting(int player = VISITOR) {
    return FreshDataDirectory::read(messageFileName(player));
  }

  // Columns 4 to 78 of a window row at a prompt, trailing blanks removed.
  std::string bodyAt(std::size_t prompt, int row) {
    std::string text = rowAt(prompt, row);
    text = text.size() > 3 ? text.substr(3, 75) : std::string();
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> bodyRowsAt(std::size_t prompt) {
    std::vector<std::string> rows;
    for (int row = 19; row <= 23; ++row) rows.push_back(bodyAt(prompt, row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  PlayerRecord savedVisitor() {
    std::string all = FreshDataDirectory::read("Patrox.dat");
    return PlayerRecord::decode(
        ByteSpan(reinterpret_cast<const uint8_t*>(all.data()) + VISITOR * PlayerRecord::SIZE,
                 PlayerRecord::SIZE));
  }
};

}  // namespace cdy::testing
