#pragma once
// A walk up to the ATM: the visitor (record 0, "Rookie", PIN 4711) and the other accounts in a
// player file of a fresh data directory, the host's 10% share and limit of 3 break-ins, and keys
// handed out one per wait, with the screen kept at each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/atm.h"
#include "data/player_record.h"
#include "events/event_fixture.h"
#include "support/fresh_data_directory.h"

namespace cdy::testing {

class AtmTest : public EventTest {
 protected:
  std::vector<PlayerRecord> accounts;  // the player file, record by record

  void SetUp() override {
    EventTest::SetUp();
    Visit& v = s.visit;
    v.playerFileName = "Patrox.dat";
    v.playerIndex = 0;
    v.todayDate = "3/5/97";
    v.hostSettings.atmSkimPercent = 10;
    v.hostSettings.atmBreakInLimit = 3;
    PlayerRecord& p = v.player;
    p.atmPin = 4711;
    p.pocketMoney = 500;
    p.bankedMoney = 2000;
    accounts.push_back(p);
  }

  // Another player's account, numbered by its place in the file.
  void addAccount(const char* alias, int16_t pin, int32_t balance) {
    PlayerRecord a;
    a.playerNumber = static_cast<uint8_t>(accounts.size());
    a.alias = alias;
    a.atmPin = pin;
    a.bankedMoney = balance;
    accounts.push_back(a);
  }

  // The player file written, then the ATM used with the visitor's in-memory record.
  void useAtmWith(std::string_view keys) {
    accounts[0] = s.visit.player;
    std::vector<uint8_t> bytes(accounts.size() * PlayerRecord::SIZE);
    for (std::size_t i = 0; i < accounts.size(); ++i)
      accounts[i].encode(
          MutableByteSpan(bytes).subspan(i * PlayerRecord::SIZE, PlayerRecord::SIZE));
    FreshDataDirectory::write("Patrox.dat", bytes);
    useAgain(keys);
  }
  // The ATM used again on the player file as it stands.
  void useAgain(std::string_view keys) {
    startAtCommandPrompt();
    press(keys);
    useAtm(s);
  }

  static PlayerRecord fileRecord(int index) {
    std::string bytes = FreshDataDirectory::read("Patrox.dat");
    auto at = static_cast<std::size_t>(index) * PlayerRecord::SIZE;
    if (bytes.size() < at + PlayerRecord::SIZE) {
      ADD_FAILURE() << "no record " << index;
      return {};
    }
    std::vector<uint8_t> record(
        bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(at + PlayerRecord::SIZE));
    return PlayerRecord::decode(record);
  }

  // Rows 14 to 23 cleared when the ATM is left.
  void expectAtmLeft() {
    for (int r = 14; r <= 23; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  }

  // A row from column 25 on, where the ATM writes beside its picture.
  std::string menuRowAt(std::size_t prompt, int r) {
    std::string text = rowAt(prompt, r);
    return text.size() > 24 ? text.substr(24) : std::string();
  }
  bool anyPromptShows(const std::string& text) {
    for (const LocalScreen& screen : prompts)
      for (int r = 1; r <= 25; ++r)
        if (screen.rowText(r).find(text) != std::string::npos) return true;
    return false;
  }
};

// The message a break-in leaves in the victim's file.
inline std::string tamperedMessage(const std::string& deed, const std::string& shown,
                                   const std::string& amount) {
  return "\xAETAMPERED\xAF\r\n3/5/97\r\nRookie\r\n0\r\n`!Someone has accessed your Account and " +
         deed + " `0$" + shown + "`!!\r\n" + amount +
         "\r\n\xAE"
         "EOM\xAF\r\n";
}

// A menu line from column 25 with its amount ending at column 50.
inline std::string menuLine(const std::string& left, const std::string& amount) {
  return left + std::string(26 - left.size() - amount.size(), ' ') + amount;
}

inline const std::string PIN_PROMPT = std::string(24, ' ') + "Enter PIN # :";
inline const std::string BREAK_IN_NEWS =
    "`3  `MWARNING! `@ILLEGAL ATM ACCESS!`! Be advised to change your Pin #!\r\n";

}  // namespace cdy::testing
