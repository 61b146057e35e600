#include "console/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "console/clock.h"
#include "console/console.h"
#include "console/console_setup.h"
#include "console/log_output.h"
#include "console/signals.h"
#include "console/terminal_screen.h"

namespace vexo {

namespace {

// A terminal sends the bytes of one key together; an ESC with nothing after
// it within this time is the Esc key.
constexpr int ESCAPE_WAIT_MILLISECONDS = 50;
constexpr int NO_BYTE = -1;
// Nobody types faster than this: polling a terminal more often would cost
// the loop a system call on every pass. Keys from a pipe or a file are looked
// for on every pass, so that a script's bytes are read at the passes it means.
constexpr int64_t PERSON_POLL_MICROSECONDS = 1000;

struct Keyboard {
    int lookahead = NO_BYTE;
    bool atEnd = false;
    // The scan code that follows a 0 already returned.
    int queued = NO_BYTE;
    int64_t polledAt = 0;
};

Keyboard keyboard;

void readOneByte() {
    unsigned char byte = 0;
    const ssize_t count = read(setup.inFd, &byte, 1);
    if (count == 1)
        keyboard.lookahead = byte;
    else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
        keyboard.atEnd = true;
}

int takeLookahead() {
    const int byte = keyboard.lookahead;
    keyboard.lookahead = NO_BYTE;
    return byte;
}

// poll also reports an end of input or a closed descriptor as ready; the
// read then tells them from a byte.
bool byteWithin(int milliseconds) {
    if (keyboard.lookahead != NO_BYTE) return true;
    if (keyboard.atEnd) return false;
    pollfd ready = {setup.inFd, POLLIN, 0};
    const int count = poll(&ready, 1, milliseconds);
    if (count > 0)
        readOneByte();
    else if (count < 0 && errno != EINTR)
        keyboard.atEnd = true;
    return keyboard.lookahead != NO_BYTE;
}

int nextByteWithin(int milliseconds) { return byteWithin(milliseconds) ? takeLookahead() : NO_BYTE; }

// Waits for a byte. NO_BYTE at the end of input, or when a signal has asked
// the run to stop: a graph screen waiting for its key must not hold it.
int waitForByte() {
    sigset_t wakers;
    sigemptyset(&wakers);
    for (int signal : {SIGWINCH, SIGCONT, SIGINT, SIGTERM, SIGHUP}) sigaddset(&wakers, signal);
    for (;;) {
        if (keyboard.lookahead != NO_BYTE) return takeLookahead();
        if (keyboard.atEnd) return NO_BYTE;
        // The requests are checked with the signals blocked and ppoll
        // unblocks them, so none can slip in between check and wait.
        sigset_t previous;
        sigprocmask(SIG_BLOCK, &wakers, &previous);
        if (stopSignal() != 0) {
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            return NO_BYTE;
        }
        if (screenRedrawRequested != 0 && onTerminal()) {
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            presentScreenNow();
            continue;
        }
        pollfd ready = {setup.inFd, POLLIN, 0};
        const int count = ppoll(&ready, 1, nullptr, &previous);
        const int pollError = errno;
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (count > 0)
            readOneByte();
        else if (count < 0 && pollError != EINTR)
            keyboard.atEnd = true;
    }
}

// PC scan code of the final byte of "ESC [ ... x" or "ESC O x".
int scanCodeOfFinal(int final) {
    switch (final) {
        case 'A': return 72;  // up
        case 'B': return 80;  // down
        case 'C': return 77;  // right
        case 'D': return 75;  // left
        case 'E': return 76;  // keypad 5
        case 'H': return 71;  // Home
        case 'F': return 79;  // End
        case 'P': return 59;  // F1
        case 'Q': return 60;
        case 'R': return 61;
        case 'S': return 62;  // F4
        case 'Z': return 15;  // Shift-Tab
        default: return 0;
    }
}

// PC scan code of "ESC [ n ~".
int scanCodeOfNumber(int number) {
    switch (number) {
        case 1:
        case 7: return 71;  // Home
        case 2: return 82;  // Ins
        case 3: return 83;  // Del
        case 4:
        case 8: return 79;  // End
        case 5: return 73;  // PgUp
        case 6: return 81;  // PgDn
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return 59 + (number - 11);  // F1..F5
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return 64 + (number - 17);  // F6..F10
        case 23: return 133;                 // F11
        case 24: return 134;                 // F12
        default: return 0;
    }
}

// The rest of a sequence after "ESC [": parameters, then one final byte.
// Modifiers (as in ESC [ 1 ; 5 A) are dropped: the PC code of the plain key.
int scanCodeOfControlSequence() {
    int first = nextByteWithin(ESCAPE_WAIT_MILLISECONDS);
    if (first == '[') {  // the Linux console's F1..F5: ESC [ [ A..E
        const int final = nextByteWithin(ESCAPE_WAIT_MILLISECONDS);
        return final >= 'A' && final <= 'E' ? 59 + (final - 'A') : 0;
    }
    int number = 0;
    bool firstParameter = true;
    for (int byte = first, length = 0; byte != NO_BYTE && length < 16;
         byte = nextByteWithin(ESCAPE_WAIT_MILLISECONDS), ++length) {
        if (byte >= '0' && byte <= '9') {
            if (firstParameter) number = number * 10 + (byte - '0');
        } else if (byte == ';') {
            firstParameter = false;
        } else if (byte >= 0x40 && byte <= 0x7e) {
            return byte == '~' ? scanCodeOfNumber(number) : scanCodeOfFinal(byte);
        } else if (byte < 0x20 || byte > 0x3f) {
            return 0;
        }
    }
    return 0;
}

int decodeKey(int byte) {
    if (byte == 0x7f) return 8;  // Backspace, as the PC gives it
    if (byte != 0x1b) return byte;
    const int next = nextByteWithin(ESCAPE_WAIT_MILLISECONDS);
    if (next == NO_BYTE) return 27;
    int scanCode = 0;
    if (next == '[') {
        scanCode = scanCodeOfControlSequence();
    } else if (next == 'O') {
        scanCode = scanCodeOfFinal(nextByteWithin(ESCAPE_WAIT_MILLISECONDS));
    } else {
        keyboard.lookahead = next;  // Esc, then a key of its own
        return 27;
    }
    // A sequence of no known key counts as Esc, which no screen acts on.
    if (scanCode == 0) return 27;
    keyboard.queued = scanCode;
    return 0;
}

}  // namespace

void resetKeyboard() { keyboard = Keyboard{}; }

int keyWaiting() {
    writeOfferedLineWhenDue();
    if (onTerminal())
        presentScreenWhenDue();
    else
        writeHeldLineWhenDue();
    if (keyboard.queued != NO_BYTE) return 1;
    if (setup.keysFromPerson && keyboard.lookahead == NO_BYTE && !keyboard.atEnd) {
        const int64_t now = pacingMicroseconds();
        if (now - keyboard.polledAt < PERSON_POLL_MICROSECONDS && now >= keyboard.polledAt) return 0;
        keyboard.polledAt = now;
    }
    return byteWithin(0) ? 1 : 0;
}

int readKey() {
    if (keyboard.queued != NO_BYTE) {
        const int code = keyboard.queued;
        keyboard.queued = NO_BYTE;
        return code;
    }
    writeOfferedLine();
    if (onTerminal())
        presentScreenNow();
    else
        writeHeldLine();
    const int byte = waitForByte();
    if (byte == NO_BYTE) return KEY_AT_END_OF_INPUT;
    return setup.decodeEscapes ? decodeKey(byte) : byte;
}

}  // namespace vexo
