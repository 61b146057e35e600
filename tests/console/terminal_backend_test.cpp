/*
 * Checks the console's terminal output in two settings. The first group runs on pipes: a test
 * writes text or lines, moves the clock on or does something that presents at once, then searches
 * the drained bytes for escape sequences and text. The second group opens the console on a
 * pseudo-terminal, where keyboard modes, typed keys and the text left at the end can be observed.
 * There a reader thread gathers the output in a string shared with the test under a mutex, and the
 * test polls that string until the expected text turns up.
 */
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "console/frame_buffer.h"
#include "console/keyboard.h"
#include "console/messages.h"
#include "console/screen_contents.h"
#include "console_fixture.h"

namespace vexo {

namespace {

class TerminalBackend : public ConsoleOnPipes {
protected:
    void SetUp() override { open(true); }
    // What the next frame sends: a frame is due once the clock has moved on.
    std::string nextFrame() {
        // 20 ms is longer than a sixtieth of a second (16.7 ms). The result of keyWaiting() is
        // dropped, as it is called only because polling the keyboard sends a frame that is due.
        advanceMilliseconds(20);
        keyWaiting();
        return out.drain();
    }
};

TEST_F(TerminalBackend, TextAppearsWholeInTheFirstFrame) {
    moveTextCursor(5, 1);
    writeTextAtCursor("Rmax = 10    dR = 0.01");
    const std::string frame = nextFrame();
    EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);  // the window is cleared first
    EXPECT_NE(frame.find("Rmax = 10    dR = 0.01"), std::string::npos);
}

TEST_F(TerminalBackend, FramesComeAtMostSixtyTimesASecondAndOnlyWhatChanged) {
    writeTextAtCursor("first row");
    moveTextCursor(12, 1);
    nextFrame();
    writeTextAtCursor("step 1 \r");
    writeTextAtCursor("step 2 \r");
    EXPECT_EQ(out.drain(), "");  // the clock has not moved: no frame yet
    const std::string frame = nextFrame();
    // Row 12 was blank in the last frame, so the whole text counts as changed. Had "step 1" been
    // sent in between, only the digit would differ and this search would fail.
    EXPECT_NE(frame.find("step 2"), std::string::npos);
    EXPECT_EQ(frame.find("first row"), std::string::npos);
    EXPECT_EQ(nextFrame(), "");  // nothing changed
}

TEST_F(TerminalBackend, AChangedRowIsOneRunFromItsFirstToItsLastChange) {
    writeTextAtCursor("abcdefghijklmnop");
    nextFrame();
    moveTextCursor(1, 3);
    writeTextAtCursor("C");
    moveTextCursor(1, 10);
    writeTextAtCursor("J");
    const std::string frame = nextFrame();
    // Columns 3 and 10 changed, and the unchanged "defghi" between them is sent again as part of
    // the run. Columns 1, 2, 11 and 12 must stay out of it.
    EXPECT_NE(frame.find("CdefghiJ"), std::string::npos);
    EXPECT_EQ(frame.find("ab"), std::string::npos);
    EXPECT_EQ(frame.find("kl"), std::string::npos);
}

TEST_F(TerminalBackend, KeyWaitAndModeSwitchPresentAtOnce) {
    writeTextAtCursor("x");
    nextFrame();
    writeTextAtCursor("before the switch");
    setScreenMode(GRAPHICS_MODE);
    // The clock has not moved since the text was written, so the mode switch itself must have sent
    // it before clearing the screen.
    EXPECT_NE(out.drain().find("before the switch"), std::string::npos);
    writeTextAtCursor("Noise");
    // With the writing end closed, readKey() meets the end of input and returns instead of
    // blocking the test.
    in.closeWrite();
    readKey();
    const std::string frame = out.drain();
    EXPECT_NE(frame.find("Noise"), std::string::npos);
    EXPECT_NE(frame.find("\x1b[?25l"), std::string::npos);  // no text cursor in graphics mode
}

TEST_F(TerminalBackend, GraphicsShowBrailleDotsInTheLineColour) {
    setScreenMode(GRAPHICS_MODE);
    setDrawColour(4);
    movePen(0, 100);
    drawLineTo(639, 100);
    const std::string frame = nextFrame();
    // These two bytes begin U+2800 to U+283F, the patterns with neither dot of the bottom pair
    // set. A line falling on the lowest dots of its cells would start with other bytes.
    EXPECT_NE(frame.find("\xe2\xa0"), std::string::npos);  // U+28xx
    // The semicolons on both sides make 31 a parameter of its own in a longer sequence, so the
    // same digits within another number do not match.
    EXPECT_NE(frame.find(";31;"), std::string::npos);      // red
    setDrawColour(6);
    movePen(0, 300);
    drawLineTo(639, 300);
    EXPECT_NE(nextFrame().find(";33;"), std::string::npos);  // brown as dim yellow
}

TEST_F(TerminalBackend, ExitLeavesTheScreenWithTheCursorShownAndAttributesReset) {
    writeTextAtCursor("the notice\n\n");
    nextFrame();
    closeConsole();
    const std::string end = out.drain();
    EXPECT_EQ(end.find("\x1b[2J"), std::string::npos);  // no clearing, no alternate screen
    EXPECT_EQ(end.find("\x1b[?1049"), std::string::npos);
    EXPECT_NE(end.find("\x1b[0m"), std::string::npos);
    // The two line feeds left the text position on row 3, but only row 1 holds text. The cursor
    // goes there and one line down, so whatever is printed next starts directly under the notice.
    EXPECT_NE(end.find("\x1b[1;1H\r\n"), std::string::npos);  // below the last row used
    EXPECT_EQ(end.substr(end.size() - 6), "\x1b[?25h");
}

// The console on a pseudo-terminal that stands for standard output, input
// and error at once; a thread keeps reading what the console sends.
class ConsoleOnPty : public ::testing::Test {
protected:
    // The master end plays the terminal: the reader thread takes the console's output from it, and
    // tests write to it to type keys. The console gets the slave end.
    int master = -1, slave = -1;
    // Atomic because TearDown() clears it while the reader thread tests it.
    std::atomic<bool> reading{true};
    std::thread reader;
    std::string shown;
    std::mutex shownLock;

    void SetUp() override {
        winsize size{};
        size.ws_row = 40;
        size.ws_col = 100;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        reader = std::thread([this] {
            char buffer[4096];
            while (reading) {
                // The 10 ms timeout brings the loop back to test `reading`. A plain read() would
                // block on a silent terminal, and the join in TearDown() would never return.
                pollfd ready = {master, POLLIN, 0};
                if (poll(&ready, 1, 10) <= 0) continue;
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                // Taken only once the data is there, so showsEventually() never waits behind a
                // blocked read.
                std::lock_guard<std::mutex> lock(shownLock);
                shown.append(buffer, size_t(n));
            }
        });
        // The reader is already running here, so the console's writes cannot stall on a full
        // terminal buffer.
        openConsoleOn(slave, slave, slave, true);
    }
    void TearDown() override {
        // Closed while the reader still drains the output and the slave is open to have its mode
        // restored. Some tests have closed the console already, so a second call must be harmless.
        // The descriptors go last, as the thread uses `master` until it is joined.
        closeConsole();
        reading = false;
        reader.join();
        close(slave);
        close(master);
    }
    // Waits until the terminal has shown `text`.
    bool showsEventually(const std::string& text) {
        // 500 tries of 10 ms give up after about five seconds. `shown` is never emptied, so text
        // that arrived before the call counts too.
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> lock(shownLock);
                if (shown.find(text) != std::string::npos) return true;
            }
            usleep(10000);
        }
        return false;
    }
};

TEST_F(ConsoleOnPty, KeyboardIsRawWhileOpenAndRestoredAfter) {
    termios mode{};
    tcgetattr(slave, &mode);
    EXPECT_EQ(mode.c_lflag & (ECHO | ICANON), 0u);
    // ISIG stays on, so Ctrl-C still raises a signal while echo and line editing are off.
    EXPECT_NE(mode.c_lflag & ISIG, 0u);
    closeConsole();
    tcgetattr(slave, &mode);
    EXPECT_NE(mode.c_lflag & ICANON, 0u);
    EXPECT_NE(mode.c_lflag & ECHO, 0u);
}

TEST_F(ConsoleOnPty, KeysArriveDecodedAndTheScreenBeforeTheWait) {
    writeTextAtCursor("press a key");
    // The sequence a terminal sends for Page Down. It reaches the program as two keys in the DOS
    // manner: a 0, then the scan code 81.
    ASSERT_EQ(write(master, "\x1b[6~", 4), 4);
    EXPECT_EQ(readKey(), 0);
    EXPECT_EQ(readKey(), 81);
    EXPECT_TRUE(showsEventually("press a key"));
}

TEST_F(ConsoleOnPty, ErrorsGoOnTheBottomRowAndDetailWaitsForTheEnd) {
    moveTextCursor(12, 1);
    writeErrorLine("exp overflow");
    // The error is put on row 25 without moving the text position, so the caller's next output
    // still goes to row 12.
    EXPECT_EQ(textRow(), 12);
    EXPECT_EQ(textCell(25, 1), 'e');
    // Held back while the screen is in use. The search below ties it to the sequence that shows
    // the cursor again, which proves it is written after the screen has been left.
    reportDetail("file data.sq, line 4");
    closeConsole();
    EXPECT_TRUE(showsEventually("exp overflow"));
    // The terminal adds its CR to the LF.
    EXPECT_TRUE(showsEventually("\x1b[?25hvexo: file data.sq, line 4\r\n"));
}

}  // namespace

}  // namespace vexo
