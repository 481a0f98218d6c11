#include "door/message_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_fixture.h"

namespace cdy {
namespace {

using Lines = std::vector<std::string>;

class EditorTest : public testing::EventTest {
 protected:
  // Types the keys into a five-line reply; the lines composed result.
  Lines type(const std::string& keys) {
    press(keys);
    Lines lines;
    for (const Text& line : editMessageLines(s.door, 5)) lines.push_back(line.str());
    return lines;
  }
  std::string shown(int row) { return s.door.screen().rowText(row); }
};

TEST_F(EditorTest, TwoWordsAndEscapeMakeOneLine) {
  EXPECT_EQ(type("two words\x1b"), (Lines{"two words"}));
  EXPECT_EQ(shown(19), "   \xAFtwo words");
}

TEST_F(EditorTest, EnterOnAnEmptyLineKeepsItAndMovesOn) {
  EXPECT_EQ(type("\rsecond\x1b"), (Lines{"", "second"}));
  EXPECT_EQ(shown(20), "   \xAFsecond");
}

TEST_F(EditorTest, FiveFullLinesAndEnterEndTheEditor) {
  EXPECT_EQ(type("a\rb\rc\rd\re\r"), (Lines{"a", "b", "c", "d", "e"}));
}

TEST_F(EditorTest, ALineOfBlanksIsTypedAgainOnTheSameRow) {
  EXPECT_EQ(type("   \rok\x1b"), (Lines{"ok"}));
  EXPECT_EQ(shown(19), "   \xAFok");
  EXPECT_EQ(shown(20), "");
}

// Enter is echoed before the line is ended or typed again; a Backspace at the text column is
// not echoed but still blanks the cell under the cursor.
TEST_F(EditorTest, EnterAndBackspaceAreEchoedToTheCaller) {
  struct Case {
    const char* keys;
    const char* echoed;
  } cases[] = {
      {"ab\r\x1b", "ab\r\n"},
      {"  \r\x1b", "  \r\r"},
      {"a\x08\x08\x1b", "a\x08 \x08 \x08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    fakes.port.take();
    type(c.keys);
    EXPECT_NE(fakes.port.sent.find(c.echoed), std::string::npos) << fakes.port.sent;
  }
}

// The guillemets frame a message file's tags and end marker: a reply never holds them.
TEST_F(EditorTest, TheGuillemetsAreNotTaken) {
  EXPECT_EQ(type("\xAE"
                 "EOM\xAF\r\xAE"
                 "ACCPART\xAF\x1b"),
            (Lines{"EOM", "ACCPART"}));
  EXPECT_EQ(shown(19),
            "   \xAF"
            "EOM");
}

TEST_F(EditorTest, BackspaceAndDeleteTakeBackTheLastCharacter) {
  EXPECT_EQ(type("abc\x08"
                 "d \x7f"
                 "e\x1b"),
            (Lines{"abde"}));
  EXPECT_EQ(shown(19),
            "   \xAF"
            "abde");
  // Nothing left of the text column is erased.
  EXPECT_EQ(type("\x08\x08x\x1b"), (Lines{"x"}));
  EXPECT_EQ(s.door.screen().cursorColumn(), 6);
  EXPECT_EQ(s.door.screen().cellAt(4, 19).ch, 0xAF);
}

TEST_F(EditorTest, AWordReachingTheMarginOpensTheNextLine) {
  std::string word(65, 'w');
  EXPECT_EQ(type("hello " + word + "x\x1b"), (Lines{"hello ", word + "x"}));
  EXPECT_EQ(shown(19), "   \xAFhello");
  EXPECT_EQ(shown(20), "   \xAF" + word + "x");
}

TEST_F(EditorTest, AWordWithNoBlankBeforeItIsBrokenAtTheMargin) {
  std::string word(75, 'y');
  EXPECT_EQ(type(word + "\x1b"), (Lines{std::string(71, 'y'), std::string(4, 'y')}));
  EXPECT_EQ(shown(19), "   \xAF" + std::string(71, 'y'));
  EXPECT_EQ(shown(20), "   \xAF" + std::string(4, 'y'));
}

// After a wrap and after a Backspace the rows on screen still hold what is stored: the word a
// wrap carries onto a line of blanks is drawn again, and a blank taken back no longer marks
// where the next wrap cuts.
TEST_F(EditorTest, TheRowsShowWhatIsStoredAfterWrapsAndBackspaces) {
  struct Case {
    std::string keys;
    Lines lines;
  } cases[] = {
      {"   " + std::string(68, 'w') + "x\x1b", {std::string(68, 'w') + "x"}},
      {"ab c\x08\x08" + std::string(70, 'z') + "\x1b",
       {"ab" + std::string(69, 'z'), std::string(1, 'z')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.substr(0, 6));
    s.door.screen() = LocalScreen();
    EXPECT_EQ(type(c.keys), c.lines);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(shown(19 + static_cast<int>(i)), "   \xAF" + c.lines[i]);
  }
}

TEST_F(EditorTest, ControlKeysAreNeitherShownNorStored) {
  EXPECT_EQ(type("a\x07"
                 "b\x01\x02\x1a"
                 "c\t\x1b"),
            (Lines{"abc"}));
  std::string sent = fakes.port.sent;
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  EXPECT_EQ(sent.find('\x1a'), std::string::npos);
  EXPECT_EQ(shown(19),
            "   \xAF"
            "abc");
}

TEST_F(EditorTest, TheRedrawKeyPutsTheCursorBack) {
  press("ab");
  press(std::string(1, REDRAW_KEY));
  press("c\x1b");
  EXPECT_EQ(editMessageLines(s.door, 5), (std::vector<Text>{"abc"}));
  EXPECT_EQ(s.door.input().context(), MESSAGE_EDITOR_CONTEXT);
}

}  // namespace
}  // namespace cdy
