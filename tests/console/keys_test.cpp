/*
 * Sends bytes down the console's input pipe and checks which keys come out of keyWaiting and
 * readKey. On a plain pipe each byte is a key; on a terminal, escape sequences become a 0 followed
 * by a scan code. Both must cope with an input that ends or has nothing more to give, since a read
 * that waited would hang the test.
 */
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console_fixture.h"

namespace vexo {

namespace {

class Keys : public ConsoleOnPipes {
protected:
    std::vector<int> keysOf(const std::string& bytes) {
        in.send(bytes);
        // With the writing end closed, the input has an end, and the loop below stops there. It
        // also means that a pipe serves for one call only.
        in.closeWrite();
        std::vector<int> keys;
        while (keyWaiting()) keys.push_back(readKey());
        return keys;
    }
};

TEST_F(Keys, PipeBytesAreKeysAsTheyAre) {
    open(false);
    // The length 7 is given because the text holds a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(keysOf(std::string("g\x1b[A\0H\x7f", 7)), (std::vector<int>{'g', 27, '[', 'A', 0, 'H', 127}));
}

TEST_F(Keys, WaitingConsumesNothingAndTheEndReadsAsEnter) {
    open(false);
    EXPECT_EQ(keyWaiting(), 0);
    in.send("ab");
    EXPECT_NE(keyWaiting(), 0);
    EXPECT_NE(keyWaiting(), 0);
    EXPECT_EQ(readKey(), 'a');
    in.closeWrite();
    EXPECT_EQ(readKey(), 'b');
    EXPECT_EQ(keyWaiting(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readKey(), KEY_AT_END_OF_INPUT);
}

TEST_F(Keys, ClosedInputReadsAsEnter) {
    open(false);
    in.closeBoth();
    EXPECT_EQ(keyWaiting(), 0);
    EXPECT_EQ(readKey(), KEY_AT_END_OF_INPUT);
}

TEST_F(Keys, TerminalEscapeSequencesBecomeZeroAndScanCode) {
    open(true);
    struct Case {
        const char* bytes;
        std::vector<int> keys;
    };
    const std::vector<Case> cases = {
        {"\x1b[A\x1b[B\x1b[D\x1b[C", {0, 72, 0, 80, 0, 75, 0, 77}},
        {"\x1bOA\x1bOH\x1bOF", {0, 72, 0, 71, 0, 79}},
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~", {0, 71, 0, 79, 0, 71, 0, 79}},
        {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {0, 73, 0, 81, 0, 82, 0, 83}},
        {"\x1bOP\x1bOS\x1b[15~\x1b[17~\x1b[21~", {0, 59, 0, 62, 0, 63, 0, 64, 0, 68}},
        {"\x1b[[A\x1b[[E", {0, 59, 0, 63}},
        {"\x1b[1;5C\x1b[3;2~", {0, 77, 0, 83}},  // modifiers dropped
        {"\x1bq", {27, 'q'}},                    // Esc, then a key of its own
        {"\x1b[99z!", {27, '!'}},                // a sequence of no known key
        {"g\r\x7f", {'g', 13, 8}},
        {"\x1b", {27}},  // Esc at the end of input
    };
    for (const Case& c : cases) {
        // keysOf closes the writing end, so each case needs a new pipe. The swap hands the old
        // ends to keys, which closes them at the end of the round, after the console has been
        // opened on the new ones.
        Pipe keys;
        std::swap(in.read, keys.read);
        std::swap(in.write, keys.write);
        openConsoleOn(out.write, in.read, err.write, true);
        EXPECT_EQ(keysOf(c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST_F(Keys, LoneEscWithInputStillOpenIsEsc) {
    open(true);
    in.send("\x1b");
    EXPECT_NE(keyWaiting(), 0);
    EXPECT_EQ(readKey(), 27);
    in.send("x");
    EXPECT_EQ(readKey(), 'x');
}

TEST_F(Keys, ScanCodeStaysWaitingForTheNextRead) {
    // One key takes two reads, 0 and then 80, and the second half must count as waiting although
    // the pipe is already empty.
    open(true);
    in.send("\x1b[B");
    EXPECT_EQ(readKey(), 0);
    EXPECT_NE(keyWaiting(), 0);
    EXPECT_EQ(readKey(), 80);
    EXPECT_EQ(keyWaiting(), 0);
}

}  // namespace

}  // namespace vexo
