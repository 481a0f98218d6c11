/*
 * Reads and writes player records, each call being one locked access to a player file. Single
 * records go through the shared record helpers. The account scan and the enrolment instead keep
 * one SharedFile open across all their reads, so what they return or add fits a single state of
 * the file.
 */
#include "data/player_file.h"

#include <algorithm>
#include <array>

#include "data/shared_file.h"

namespace cdy {
namespace {

constexpr std::string_view PLAYER_FILE_TAG = "pf";

}  // namespace

PlayerRecord readPlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                                uint32_t* recordCount) {
  return readSharedRecord<PlayerRecord>(console, fileName, PLAYER_FILE_TAG,
                                        recordIndexOf(recordNumber), recordCount);
}

void writePlayerRecordAt(Console& console, std::string_view fileName, int recordNumber,
                         const PlayerRecord& record) {
  writeSharedRecord(console, fileName, PLAYER_FILE_TAG, recordIndexOf(recordNumber), record);
}

AccountScan readAccounts(Console& console, std::string_view fileName, int ownRecord) {
  AccountScan scan;
  SharedFile file(console, fileName, true);
  file.open(OpenMode::Existing, PLAYER_FILE_TAG);
  // Only the scan is capped: with 300 records it lists 0 to 254.
  uint32_t count = std::min<uint32_t>(file.recordCount(PlayerRecord::SIZE), UINT8_MAX);
  std::array<uint8_t, PlayerRecord::SIZE> bytes{};
  for (uint32_t i = 0; i < count; ++i) {
    file.readRecord(PlayerRecord::SIZE, i, bytes);
    PlayerRecord account = PlayerRecord::decode(bytes);
    scan.accounts.push_back({account.atmPin, account.playerNumber, account.bankedMoney});
  }
  // Read by its own number because it may lie past the cap; a record the file lacks fails as a
  // read past the end.
  file.readRecord(PlayerRecord::SIZE, recordIndexOf(ownRecord), bytes);
  file.close();
  scan.own = PlayerRecord::decode(bytes);
  return scan;
}

std::optional<PlayerChoice> findOrEnrolPlayer(Console& console, std::string_view fileName,
                                              const ChoosePlayer& choose,
                                              std::optional<PlayerRecord> recruit) {
  SharedFile file(console, fileName, true);
  file.open(OpenMode::Existing, PLAYER_FILE_TAG);
  uint32_t count = file.recordCount(PlayerRecord::SIZE);
  std::vector<PlayerRecord> players;
  std::array<uint8_t, PlayerRecord::SIZE> bytes{};
  for (uint32_t i = 0; i < count; ++i) {
    file.readRecord(PlayerRecord::SIZE, i, bytes);
    players.push_back(PlayerRecord::decode(bytes));
  }
  std::optional<PlayerChoice> choice;
  // The choice runs with the file still locked, so other nodes wait for it; unlocking first would
  // let two of them enrol the same user.
  if (std::optional<int> chosen = choose(players)) {
    choice = PlayerChoice{*chosen, false};
  } else if (recruit && count < UINT8_MAX) {
    // Set before encoding, so that the stored number matches the record's place; writing at index
    // `count` extends the file by one record.
    recruit->playerNumber = static_cast<uint8_t>(count);
    recruit->encode(bytes);
    file.writeRecord(PlayerRecord::SIZE, count, bytes);
    choice = PlayerChoice{static_cast<int>(count), true};
  }
  file.close();
  return choice;
}

}  // namespace cdy
