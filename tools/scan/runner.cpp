#include "runner.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "library_runner.h"
#include "run_score.h"
#include "scan_plan.h"
#include "text_files.h"

namespace scan {

namespace {

using Clock = std::chrono::steady_clock;

struct Running {
    std::filesystem::path dir;
    Clock::time_point start;  // of its first length
    bool overTime = false;
};

// How a length of a run is run: a vexo process, or a calculation in a thread.
// The runner's loop, its signals, limits and files are the same for both.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts a length in dir; returns its id.
    virtual long start(const std::filesystem::path& dir) = 0;
    // The user stopped the scan, for the stops-th time.
    virtual void stop(long id, int stops) = 0;
    // The run is past its time limit.
    virtual void stopAtLimit(long id) = 0;
    // The lengths that have ended since the last call, each with its status
    // as the exit-status file holds it.
    virtual std::vector<std::pair<long, std::string>> ended() = 0;
};

// In the child: the run directory, its files, and a process group of its own
// so that a Ctrl-C at the terminal reaches only the scan, which ends the runs.
[[noreturn]] void execVexo(const std::filesystem::path& vexo, const std::filesystem::path& dir,
                           const sigset_t& originalMask) {
    setpgid(0, 0);
    sigprocmask(SIG_SETMASK, &originalMask, nullptr);
    int in = open("/dev/null", O_RDONLY);
    bool ready = chdir(dir.c_str()) == 0 && in >= 0;
    int out = ready ? open(stdoutFile, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    int err = ready ? open(stderrFile, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    const char* argv[] = {vexo.c_str(), runIniFile, nullptr};
    execv(vexo.c_str(), const_cast<char* const*>(argv));
    std::fprintf(stderr, "cannot run %s: %s\n", vexo.c_str(), std::strerror(errno));
    _exit(127);
}

std::string statusText(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
    return std::to_string(WEXITSTATUS(waitStatus));
}

class ProcessLauncher : public Launcher {
public:
    ProcessLauncher(const std::filesystem::path& vexo, const sigset_t& originalMask)
        : vexo_(vexo), originalMask_(originalMask) {}

    long start(const std::filesystem::path& dir) override {
        pid_t pid = fork();
        if (pid < 0) throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(errno));
        if (pid == 0) execVexo(vexo_, dir, originalMask_);
        setpgid(pid, pid);  // also here, so that a stop right after fork reaches it
        return pid;
    }
    // A second stop kills: the user does not want to wait for the files.
    void stop(long id, int stops) override { kill(static_cast<pid_t>(id), stops == 1 ? SIGTERM : SIGKILL); }
    void stopAtLimit(long id) override { kill(-static_cast<pid_t>(id), SIGTERM); }
    std::vector<std::pair<long, std::string>> ended() override {
        std::vector<std::pair<long, std::string>> over;
        int waitStatus;
        for (pid_t pid; (pid = waitpid(-1, &waitStatus, WNOHANG)) > 0;) over.emplace_back(pid, statusText(waitStatus));
        return over;
    }

private:
    std::filesystem::path vexo_;
    sigset_t originalMask_;
};

// Each length a thread of its own, which wakes the runner's loop with a
// SIGCHLD to its thread when it ends, as a vexo process would.
class ThreadLauncher : public Launcher {
public:
    ThreadLauncher() : loop_(pthread_self()) {}
    ThreadLauncher(const ThreadLauncher&) = delete;
    ThreadLauncher& operator=(const ThreadLauncher&) = delete;
    // Whatever ended the loop, no length outlives the runner.
    ~ThreadLauncher() override {
        for (auto& [id, length] : lengths_) length->stop = true;
        for (auto& [id, length] : lengths_)
            if (length->thread.joinable()) length->thread.join();
    }

    long start(const std::filesystem::path& dir) override {
        const long id = ++lastId_;
        auto length = std::make_unique<Length>();
        Length& started = *length;
        lengths_.emplace(id, std::move(length));
        started.thread = std::thread([this, id, dir, &started] {
            const int status = runLengthInProcess(dir, started.stop);
            {
                std::lock_guard<std::mutex> hold(mutex_);
                over_.emplace_back(id, std::to_string(status));
            }
            pthread_kill(loop_, SIGCHLD);
        });
        return id;
    }
    // A length stops at the end of its pass, with its files: a second stop
    // has nothing faster to offer.
    void stop(long id, int) override { lengths_.at(id)->stop = true; }
    void stopAtLimit(long id) override { lengths_.at(id)->stop = true; }
    std::vector<std::pair<long, std::string>> ended() override {
        std::vector<std::pair<long, std::string>> over;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            over.swap(over_);
        }
        for (const auto& [id, status] : over) {
            lengths_.at(id)->thread.join();
            lengths_.erase(id);
        }
        return over;
    }

private:
    struct Length {
        std::atomic<bool> stop{false};
        std::thread thread;
    };
    pthread_t loop_;
    long lastId_ = 0;
    std::map<long, std::unique_ptr<Length>> lengths_;
    std::mutex mutex_;
    std::vector<std::pair<long, std::string>> over_;
};

std::string duration(double seconds) {
    long s = static_cast<long>(seconds + 0.5);
    char buffer[32];
    if (s >= 3600)
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", s / 60, s % 60);
    return buffer;
}

// Redrawn only when its text changes, so that a log of the terminal stays short.
void drawProgress(const RunnerOptions& options, std::size_t done, std::size_t total, double elapsed) {
    static std::string shown;
    constexpr int width = 30;
    int filled = total ? static_cast<int>(width * done / total) : width;
    std::string bar(filled, '#');
    bar += std::string(width - filled, '-');
    std::string left = done ? "about " + duration(elapsed / done * (total - done)) + " left" : "";
    char line[256];
    std::snprintf(line, sizeof line, "\r%s [%s] %zu/%zu runs  %s\033[K", options.label.c_str(), bar.c_str(), done,
                  total, left.c_str());
    if (line == shown) return;
    shown = line;
    std::fputs(line, stderr);
    std::fflush(stderr);
}

}  // namespace

bool runAll(const std::vector<std::filesystem::path>& runDirs, const RunnerOptions& options) {
    // Signals are taken synchronously, so that none is lost between checks;
    // the threads of the lengths are started with them blocked too, so that
    // every one reaches this loop.
    sigset_t handled, originalMask;
    sigemptyset(&handled);
    for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, s);
    pthread_sigmask(SIG_BLOCK, &handled, &originalMask);

    std::unique_ptr<Launcher> launcher;
    if (options.inProcess)
        launcher = std::make_unique<ThreadLauncher>();
    else
        launcher = std::make_unique<ProcessLauncher>(options.vexo, originalMask);
    std::map<long, Running> running;
    std::size_t next = 0, done = 0;
    int stops = 0;
    Clock::time_point begin = Clock::now();
    const auto start = [&](const Running& run) { running[launcher->start(run.dir)] = run; };
    while (!running.empty() || (stops == 0 && next < runDirs.size())) {
        while (stops == 0 && next < runDirs.size() && running.size() < options.jobs)
            start({runDirs[next++], Clock::now()});
        if (options.progress)
            drawProgress(options, done, runDirs.size(), std::chrono::duration<double>(Clock::now() - begin).count());

        timespec timeout{0, 250000000};
        int signal = sigtimedwait(&handled, nullptr, &timeout);
        if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) {
            ++stops;
            for (const auto& [id, run] : running) launcher->stop(id, stops);
        }
        if (options.timeLimit > 0)
            for (auto& [id, run] : running)
                if (!run.overTime &&
                    std::chrono::duration<double>(Clock::now() - run.start).count() > options.timeLimit) {
                    run.overTime = true;
                    launcher->stopAtLimit(id);
                }
        for (const auto& [id, status] : launcher->ended()) {
            auto it = running.find(id);
            if (it == running.end()) continue;
            Running run = it->second;
            running.erase(it);
            double seconds = std::chrono::duration<double>(Clock::now() - run.start).count();
            char time[32];
            std::snprintf(time, sizeof time, "%.3f\n", seconds);
            writeTextFile(run.dir / runTimeFile, time);
            if (run.overTime) {
                std::snprintf(time, sizeof time, "%g\n", options.timeLimit);
                writeTextFile(run.dir / runTimeLimitFile, time);
            }
            writeTextFile(run.dir / exitStatusFile, status + "\n");
            bool finished = status == "1";
            if (stops == 0 && finished && !run.overTime && options.again && options.again(run.dir)) {
                // The next length is under way: the run is not over.
                std::filesystem::remove(run.dir / exitStatusFile);
                start(run);
                continue;
            }
            ++done;
        }
    }
    launcher.reset();
    // A stop that came with the last runs' ends is a stop all the same: once
    // the mask is restored it would end the scan without its table.
    const timespec now{0, 0};
    for (int signal; (signal = sigtimedwait(&handled, nullptr, &now)) > 0;)
        if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) ++stops;
    if (options.progress) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    pthread_sigmask(SIG_SETMASK, &originalMask, nullptr);
    return stops == 0;
}

namespace {

bool isExecutable(const std::filesystem::path& path) {
    return access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path);
}

std::filesystem::path onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, end - start);
        std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
        if (isExecutable(candidate)) return std::filesystem::absolute(candidate);
        start = end + 1;
    }
    return {};
}

}  // namespace

std::filesystem::path findVexo(const std::string& given) {
    if (given.find('/') != std::string::npos) {
        if (!isExecutable(given)) throw std::runtime_error("cannot run " + given);
        return std::filesystem::absolute(given);
    }
    if (given.empty()) {
        std::error_code error;
        std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", error).parent_path() / "vexo";
        if (!error && isExecutable(beside)) return beside;
    }
    std::string name = given.empty() ? "vexo" : given;
    std::filesystem::path found = onPath(name);
    if (found.empty())
        throw std::runtime_error("cannot find " + name + " next to vexo-scan or on PATH; give its path with --vexo");
    return found;
}

std::filesystem::path vexoForScripts() {
    try {
        return findVexo("");
    } catch (const std::runtime_error&) {
        return "vexo";
    }
}

}  // namespace scan
