#include "console/keyboard_mode.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace vexo {

namespace {
termios foundMode{};
termios rawMode{};
volatile sig_atomic_t rawFd = -1;
}  // namespace

void makeKeyboardRaw(int fd) {
    if (!isatty(fd) || tcgetattr(fd, &foundMode) != 0) return;
    rawMode = foundMode;
    rawMode.c_lflag &= tcflag_t(~(ECHO | ECHONL | ICANON | IEXTEN));
    // Without IXON, Ctrl-S is a key and cannot freeze the screen output;
    // without ICRNL, Enter arrives as 13 as on the PC.
    rawMode.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
    rawMode.c_cc[VMIN] = 1;
    rawMode.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &rawMode) == 0) rawFd = fd;
}

void releaseKeyboard() {
    restoreKeyboardFromSignal();
    rawFd = -1;
}

void restoreKeyboardFromSignal() {
    if (rawFd >= 0) tcsetattr(rawFd, TCSANOW, &foundMode);
}

void makeKeyboardRawAgainFromSignal() {
    // A job resumed in the background must leave the keyboard to the shell.
    if (rawFd >= 0 && tcgetpgrp(rawFd) == getpgrp()) tcsetattr(rawFd, TCSANOW, &rawMode);
}

}  // namespace vexo
