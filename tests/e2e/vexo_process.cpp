/*
 * Runs vexo as a child process with its three standard streams on pipes, and gives tests a
 * directory to run it in. After the fork, one poll loop feeds the input, drains both outputs,
 * times the signals and watches the deadline. It ends when both outputs reach end of file, and
 * only then is the child reaped and its status translated.
 */
#include "e2e/vexo_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace vexo {

namespace fs = std::filesystem;

namespace {

// Close-on-exec drops the child's spare pipe ends at execv, while the dup2 copies on 0, 1 and 2
// stay open. Otherwise vexo would hold a write end of its own standard input and never see it end.
void makePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

VexoResult runVexo(const VexoRun& run) {
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (chdir(run.dir.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        std::string binary = VEXO_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> args = run.args;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // A write end of the outputs left open here would keep read from ever returning 0, and the
    // loop would last until the deadline.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // When vexo exits without reading all its input, write then fails with EPIPE instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);

    size_t written = 0;
    // Non-blocking, because input larger than the pipe holds goes in parts; a blocking write could
    // wait on a child that is itself waiting for its output to be drained.
    if (run.input.empty())
        close(in[1]);
    else
        fcntl(in[1], F_SETFL, O_NONBLOCK);
    bool inOpen = !run.input.empty();
    bool outOpen = true, errOpen = true, signalled = false;
    VexoResult result;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(run.timeoutSeconds);
    const std::regex signalPattern(run.signalWhenMatched);
    bool matched = false;
    Clock::time_point signalAt;
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {out[0], POLLIN, 0};
        if (errOpen) fds[n++] = {err[0], POLLIN, 0};
        if (inOpen) fds[n++] = {in[1], POLLOUT, 0};
        // A run killed here reports 128 + 9 = 137.
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            break;
        }
        // The search covers all output so far, so a match may span two reads. An empty pattern
        // matches even empty output, which starts the delay on the first pass.
        if (run.signalAfterOutput != 0 && !matched && std::regex_search(result.out, signalPattern)) {
            matched = true;
            signalAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(run.signalDelaySeconds));
        }
        if (matched && !signalled && Clock::now() >= signalAt) {
            // Until it is reaped below, the process cannot be mistaken for another one.
            kill(pid, run.signalAfterOutput);
            if (run.secondSignal != 0) {
                usleep(static_cast<useconds_t>(run.secondSignalGapSeconds * 1e6));
                kill(pid, run.secondSignal);
            }
            signalled = true;
        }
        // At most 100 ms, so the deadline is still checked while vexo is silent. A signal due in
        // 30 ms shortens the wait to 30; rounding up turns 0.4 ms into 1 rather than a busy loop.
        int waitMilliseconds = 100;
        if (matched && !signalled) {
            const auto untilSignal = std::chrono::ceil<std::chrono::milliseconds>(signalAt - Clock::now()).count();
            waitMilliseconds = static_cast<int>(std::clamp<long long>(untilSignal, 0, waitMilliseconds));
        }
        poll(fds, n, waitMilliseconds);
        for (int i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == in[1]) {
                const ssize_t w = write(in[1], run.input.data() + written, run.input.size() - written);
                if (w > 0) written += static_cast<size_t>(w);
                if (w < 0 || written == run.input.size()) {
                    close(in[1]);
                    inOpen = false;
                }
                continue;
            }
            char buffer[65536];
            const ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
            std::string& target = fds[i].fd == out[0] ? result.out : result.err;
            if (r > 0)
                target.append(buffer, static_cast<size_t>(r));
            else
                (fds[i].fd == out[0] ? outOpen : errOpen) = false;
        }
    }
    if (inOpen) close(in[1]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // SIGTERM, number 15, gives 143. An exit code of 127 can also mean that chdir or execv failed
    // in the child.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "vexo-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// A test may have taken away the directory's permissions, which would block the removal. The error
// code overloads keep file system errors from throwing out of the destructor.
ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& content) const {
    std::ofstream file(path_ / name, std::ios::binary);
    file << content;
}

// A file that cannot be opened reads as an empty string.
std::string ScratchDir::read(const std::string& name) const {
    std::ifstream file(path_ / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool ScratchDir::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace vexo
