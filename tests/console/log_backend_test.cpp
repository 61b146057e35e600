#include <string>

#include "console/frame_buffer.h"
#include "console/keyboard.h"
#include "console/messages.h"
#include "console_fixture.h"

namespace vexo {

namespace {

class LogBackend : public ConsoleOnPipes {
protected:
    void SetUp() override { open(false); }
};

TEST_F(LogBackend, WritesTextAsItIsAndARowChangeStartsALine) {
    writeTextAtCursor("Rmax = 10");
    moveTextCursor(1, 50);  // same row: the text goes on
    writeTextAtCursor("dG = 0.1");
    moveTextCursor(7, 1);
    moveTextCursor(9, 1);  // nothing written on row 7: no empty line
    writeTextAtCursor("Qmax = 20");
    writeEndOfLine();
    moveTextCursor(3, 1);  // after an end-of-line the line is already ended
    writeTextAtCursor("x");
    EXPECT_EQ(out.drain(), "Rmax = 10dG = 0.1\nQmax = 20\nx");
}

TEST_F(LogBackend, ScreenOperationsWriteNoEscapesAndNothingVisible) {
    setScreenMode(GRAPHICS_MODE);
    writeTextAtCursor("Noise");
    setDrawColour(4);
    movePen(0, 0);
    drawLineTo(639, 479);
    eraseScreen();
    eraseScreen();
    setScreenMode(TEXT_MODE);
    showTextCursor(0);
    writeTextAtCursor("done");
    closeConsole();
    EXPECT_EQ(out.drain(), "Noise\ndone\n");
}

TEST_F(LogBackend, ProgressLinesAreThrottledAndTheNewestComesBeforeOtherOutput) {
    moveTextCursor(12, 1);
    writeTextAtCursor("step 1 \r");
    EXPECT_EQ(out.drain(), "step 1 \n");  // the first one at once
    advanceMilliseconds(300);
    writeTextAtCursor("step 2 \r");
    writeTextAtCursor("step 3 \r");
    EXPECT_EQ(keyWaiting(), 0);
    EXPECT_EQ(out.drain(), "");
    advanceMilliseconds(800);
    writeTextAtCursor("step 4 \r");  // a second after step 1
    EXPECT_EQ(out.drain(), "step 4 \n");
    advanceMilliseconds(10);
    writeTextAtCursor("step 5 \r");
    advanceMilliseconds(10);
    writeTextAtCursor("step 6 \r");
    moveTextCursor(5, 55);
    writeTextAtCursor("0.05");
    EXPECT_EQ(out.drain(), "step 6 \n0.05");
    moveTextCursor(12, 1);
    writeTextAtCursor("step 7 \r");
    EXPECT_EQ(out.drain(), "\n");
    advanceMilliseconds(2000);
    EXPECT_EQ(keyWaiting(), 0);  // polling the keyboard writes a line that is due
    EXPECT_EQ(out.drain(), "step 7 \n");
}

// An offered line is formed only when it would go out: the first at once, then
// once a second, and the newest one before any other output.
int linesFormed = 0;
int newestStep = 0;
void writeNewestStep() {
    ++linesFormed;
    writeTextAtCursor(("step " + std::to_string(newestStep) + " \r").c_str());
}

TEST_F(LogBackend, AnOfferedLineIsFormedOnlyWhenItGoesOut) {
    linesFormed = 0;
    moveTextCursor(12, 1);
    for (int step = 1; step <= 1000; ++step) {
        newestStep = step;
        offerRewrittenLine(writeNewestStep);
    }
    EXPECT_EQ(linesFormed, 1);
    EXPECT_EQ(out.drain(), "step 1 \n");
    advanceMilliseconds(1100);
    EXPECT_EQ(keyWaiting(), 0);  // due: the newest offered is formed and written
    EXPECT_EQ(linesFormed, 2);
    EXPECT_EQ(out.drain(), "step 1000 \n");
    newestStep = 1001;
    offerRewrittenLine(writeNewestStep);
    newestStep = 1002;
    offerRewrittenLine(writeNewestStep);
    moveTextCursor(5, 55);
    writeTextAtCursor("0.05");
    EXPECT_EQ(linesFormed, 3);
    EXPECT_EQ(out.drain(), "step 1002 \n0.05");
}

// The step size refreshed in place after every report must not flood the log
// either: it is held with the progress line and logged as its whole row.
TEST_F(LogBackend, ARowRewrittenInPlaceIsHeldAndLoggedWhole) {
    writeTextAtCursor("dR = 0.05");
    moveTextCursor(1, 20);
    writeTextAtCursor("dG = 0.05");
    moveTextCursor(12, 1);
    writeTextAtCursor("step 1 \r");
    EXPECT_EQ(out.drain(), "dR = 0.05dG = 0.05\nstep 1 \n");
    for (const char* dG : {"0.0428", "0.0431"}) {
        advanceMilliseconds(300);
        moveTextCursor(1, 25);
        writeTextAtCursor(dG);
        writeTextAtCursor("          ");
        moveTextCursor(12, 1);
        writeTextAtCursor("step 2 \r");
        EXPECT_EQ(out.drain(), "");
    }
    advanceMilliseconds(500);
    writeTextAtCursor("step 3 \r");
    EXPECT_EQ(out.drain(), "dR = 0.05          dG = 0.0431\nstep 3 \n");
    moveTextCursor(1, 25);
    writeTextAtCursor("0.5");
    writeTextAtCursor("          ");
    moveTextCursor(20, 1);
    writeTextAtCursor("end");  // other output: the held row first
    EXPECT_EQ(out.drain(), "dR = 0.05          dG = 0.5\nend");
}

// A report rewrites three rows in place (the step size, the accepted steps,
// the time): they are held together and go out at once, in row order.
TEST_F(LogBackend, RowsRewrittenInPlaceAreHeldTogether) {
    for (int row : {16, 5, 17}) {
        moveTextCursor(row, 1);
        writeTextAtCursor(("row " + std::to_string(row) + " first").c_str());
    }
    moveTextCursor(12, 1);
    writeTextAtCursor("step 1 \r");
    out.drain();
    advanceMilliseconds(300);
    for (int row : {5, 16, 17}) {
        moveTextCursor(row, 1);
        writeTextAtCursor(("row " + std::to_string(row) + " again").c_str());
    }
    moveTextCursor(12, 1);
    writeTextAtCursor("step 2 \r");
    EXPECT_EQ(out.drain(), "");
    advanceMilliseconds(800);
    writeTextAtCursor("step 3 \r");
    EXPECT_EQ(out.drain(), "row 5 again\nrow 16 again\nrow 17 again\nstep 3 \n");
}

TEST_F(LogBackend, HeldLineGoesOutBeforeAKeyWaitAnErrorAndTheEnd) {
    writeTextAtCursor("first \r");
    out.drain();
    writeTextAtCursor("before the key \r");
    in.closeWrite();
    EXPECT_EQ(readKey(), KEY_AT_END_OF_INPUT);
    EXPECT_EQ(out.drain(), "before the key \n");
    advanceMilliseconds(1);
    writeTextAtCursor("before the error \r");
    writeErrorLine("exp overflow");
    EXPECT_EQ(out.drain(), "before the error \n");
    EXPECT_EQ(err.drain(), "exp overflow\n");
    writeTextAtCursor("last \r");
    closeConsole();
    EXPECT_EQ(out.drain(), "last \n");
}

TEST(ConsoleNeverOpened, WritesToStandardOutputAndReadsStandardInput) {
    Pipe output, input;
    const int savedOut = dup(STDOUT_FILENO), savedIn = dup(STDIN_FILENO);
    dup2(output.write, STDOUT_FILENO);
    dup2(input.read, STDIN_FILENO);
    input.send("q");
    input.closeWrite();
    writeTextAtCursor("plain");
    const int key = readKey();
    const int atEnd = readKey();
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedIn, STDIN_FILENO);
    close(savedOut);
    close(savedIn);
    closeConsole();
    EXPECT_EQ(output.drain(), "plain");
    EXPECT_EQ(key, 'q');
    EXPECT_EQ(atEnd, KEY_AT_END_OF_INPUT);
}

}  // namespace

namespace {

// An overflow on every pass must not fill a batch job's disk: repeats within
// a second are counted, and the count is written with the next repeat after
// it or at the end.
TEST_F(LogBackend, RepeatedErrorLinesAreCountedNotRepeated) {
    for (int i = 0; i < 1000; ++i) writeErrorLine("Overflow range error in exp");
    EXPECT_EQ(err.drain(), "Overflow range error in exp\n");
    advanceMilliseconds(1500);
    writeErrorLine("Overflow range error in exp");
    EXPECT_EQ(err.drain(), "Overflow range error in exp (1000 more times)\n");
    writeErrorLine("Overflow range error in exp");
    writeErrorLine("another line");
    EXPECT_EQ(err.drain(), "Overflow range error in exp (1 more times)\nanother line\n");
    writeErrorLine("another line");
    closeConsole();
    EXPECT_EQ(err.drain(), "another line (1 more times)\n");
}

}  // namespace

}  // namespace vexo
