#pragma once
// Which backend serves the console and on which descriptors. Until the
// console is opened it is the log backend on standard output, with keys from
// standard input, so that every operation works in any process.

namespace vexo {

enum class Backend { Log, Terminal };

struct ConsoleSetup {
    Backend backend = Backend::Log;
    int outFd = 1;
    int inFd = 0;
    int errFd = 2;
    // Standard error is the terminal the screen is drawn on.
    bool errorsOnScreen = false;
    // Keys arrive as a terminal sends them, escape sequences included.
    bool decodeEscapes = false;
    // Standard input is a terminal: keys come from a person.
    bool keysFromPerson = false;
    bool graphicsMode = false;
    bool opened = false;
};

extern ConsoleSetup setup;

inline bool onTerminal() { return setup.backend == Backend::Terminal; }

}  // namespace vexo
