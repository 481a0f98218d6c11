/*
 * Runs LocalConsole on a pseudo-terminal and on pipes. Attaching gives the door a keyboard and, on
 * a terminal, a painter that copies the local screen out; releasing paints what is left, takes
 * these away again and restores the terminal.
 */
#include "door/local_console.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "door/pty.h"

namespace cdy {
namespace {

TEST(LocalConsole, TheVisitOnTheSysopsTerminal) {
  cdy::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  termios before{};
  tcgetattr(pty.slave, &before);
  Door door;
  {
    LocalConsole console(pty.slave, pty.slave);
    console.attach(door);
    EXPECT_TRUE(console.painting());
    EXPECT_EQ(door.keyboard().waitDescriptor(), pty.slave);
    ASSERT_NE(door.idler(), nullptr);
    ASSERT_TRUE(door.output().painted());

    door.screen().write("Welcome \x01");
    door.output().paint();
    EXPECT_TRUE(cdy::testing::textArrives(pty.master, "Welcome ☺"));

    pty.type("\x1BOP");  // F1 from the terminal
    door.idler()->releaseTimeSlice();
    ASSERT_TRUE(door.keyboard().keyPressed());
    // A function key arrives as two reads, first 0 and then its scan code.
    EXPECT_EQ(door.keyboard().readKey(), 0);
    EXPECT_EQ(door.keyboard().readKey(), 0x3B);

    // Not painted by hand: release itself has to bring this text out before it shows the cursor
    // again.
    door.screen().write("\r\nCarrier Dropped, returning to BBS.\r\n");
    console.release(door);
    std::string last = cdy::testing::readThrough(pty.master, "\x1B[?25h");
    EXPECT_NE(last.find("Carrier Dropped"), std::string::npos);  // painted before the restore
    EXPECT_GT(last.find("\x1B[?25h"), last.find("Carrier Dropped"));
    EXPECT_FALSE(door.hasKeyboard());
    EXPECT_EQ(door.idler(), nullptr);
    EXPECT_FALSE(door.output().painted());
  }
  termios after{};
  tcgetattr(pty.slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(LocalConsole, KeysFromAPipeAndNoPainting) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  Door door;
  LocalConsole console(in[0], out[1]);
  console.attach(door);
  EXPECT_FALSE(console.painting());
  ASSERT_EQ(write(in[1], "q", 1), 1);
  ASSERT_TRUE(door.keyboard().keyPressed());
  EXPECT_EQ(door.keyboard().readKey(), 'q');
  door.screen().write("nothing to see");
  door.output().paint();
  console.release(door);
  // With the last write end closed, read returns 0 at once if nothing was painted; left open, it
  // would block.
  close(out[1]);
  char c;
  EXPECT_EQ(read(out[0], &c, 1), 0);
  for (int fd : {in[0], in[1], out[0]}) close(fd);
}

}  // namespace
}  // namespace cdy
