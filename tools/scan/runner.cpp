#include "runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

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
    // Signals are taken synchronously, so that none is lost between checks.
    sigset_t handled, originalMask;
    sigemptyset(&handled);
    for (int s : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, s);
    sigprocmask(SIG_BLOCK, &handled, &originalMask);

    std::map<pid_t, Running> running;
    std::size_t next = 0, done = 0;
    int stops = 0;
    Clock::time_point begin = Clock::now();
    const auto start = [&](const Running& run) {
        pid_t pid = fork();
        if (pid < 0) throw std::runtime_error(std::string("cannot start a run: ") + std::strerror(errno));
        if (pid == 0) execVexo(options.vexo, run.dir, originalMask);
        setpgid(pid, pid);  // also here, so that a stop right after fork reaches it
        running[pid] = run;
    };
    while (!running.empty() || (stops == 0 && next < runDirs.size())) {
        while (stops == 0 && next < runDirs.size() && running.size() < options.jobs)
            start({runDirs[next++], Clock::now()});
        if (options.progress)
            drawProgress(options, done, runDirs.size(), std::chrono::duration<double>(Clock::now() - begin).count());

        timespec timeout{0, 250000000};
        int signal = sigtimedwait(&handled, nullptr, &timeout);
        if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) {
            ++stops;
            for (const auto& [pid, run] : running) kill(pid, stops == 1 ? SIGTERM : SIGKILL);
        }
        if (options.timeLimit > 0)
            for (auto& [pid, run] : running)
                if (!run.overTime &&
                    std::chrono::duration<double>(Clock::now() - run.start).count() > options.timeLimit) {
                    run.overTime = true;
                    kill(-pid, SIGTERM);
                }
        int waitStatus;
        pid_t pid;
        while ((pid = waitpid(-1, &waitStatus, WNOHANG)) > 0) {
            auto it = running.find(pid);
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
            writeTextFile(run.dir / exitStatusFile, statusText(waitStatus) + "\n");
            bool finished = WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 1;
            if (stops == 0 && finished && !run.overTime && options.again && options.again(run.dir)) {
                // The next length is under way: the run is not over.
                std::filesystem::remove(run.dir / exitStatusFile);
                start(run);
                continue;
            }
            ++done;
        }
    }
    // A stop that came with the last runs' ends is a stop all the same: once
    // the mask is restored it would end the scan without its table.
    const timespec now{0, 0};
    for (int signal; (signal = sigtimedwait(&handled, nullptr, &now)) > 0;)
        if (signal == SIGINT || signal == SIGTERM || signal == SIGHUP) ++stops;
    if (options.progress) {
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    sigprocmask(SIG_SETMASK, &originalMask, nullptr);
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

}  // namespace scan
