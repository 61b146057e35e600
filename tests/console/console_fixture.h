/*
 * Puts the console on three pipes, so that a test sends keys through in and can read back what was
 * written to out and err. Time stands still until advanceMilliseconds moves it. A test calls open
 * before it uses the console; TearDown closes the console while the pipes, which are members,
 * still exist.
 */
#pragma once
// The console opened on pipes, with a clock the test moves by hand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "console/clock.h"
#include "console/console.h"

namespace vexo {

inline int64_t fakeMicroseconds = 0;
inline int64_t fakeClock() { return fakeMicroseconds; }

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (pipe(ends) != 0) ADD_FAILURE() << "pipe";
        read = ends[0];
        write = ends[1];
        // Room for whole images, so that nothing here waits for a reader.
        fcntl(write, F_SETPIPE_SZ, 1 << 20);
        // Lets drain stop at an empty pipe instead of waiting for more. The console's input is a
        // Pipe too, so its reads do not block either.
        fcntl(read, F_SETFL, fcntl(read, F_GETFL) | O_NONBLOCK);
    }
    ~Pipe() { closeBoth(); }
    void closeWrite() {
        // The -1 makes a second close do nothing; without it, the destructor could close a number
        // that has since been given to another file.
        if (write >= 0) close(write);
        write = -1;
    }
    void closeBoth() {
        closeWrite();
        if (read >= 0) close(read);
        read = -1;
    }
    // Everything written so far.
    std::string drain() const {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(read, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        return text;
    }
    void send(const std::string& bytes) const {
        if (::write(write, bytes.data(), bytes.size()) != ssize_t(bytes.size())) ADD_FAILURE() << "write";
    }
};

class ConsoleOnPipes : public ::testing::Test {
protected:
    Pipe out, in, err;

    void open(bool terminal) {
        fakeMicroseconds = 1000000000;
        setConsoleClock(fakeClock);
        openConsoleOn(out.write, in.read, err.write, terminal);
    }
    void advanceMilliseconds(int64_t milliseconds) { fakeMicroseconds += milliseconds * 1000; }
    void TearDown() override {
        closeConsole();
        setConsoleClock(nullptr);
    }
};

}  // namespace vexo
