#include "files/replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "files/file_paths.h"

namespace vexo {

namespace {

// mkstemp creates the file for its owner only: a replaced file keeps its
// mode, a new one gets the usual permissions of a new file.
// Read once: setting the mask to read it back would leave, for that moment,
// files that other threads make open to all. Linux shows it without setting it.
mode_t processUmask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        mode_t previous = umask(0);
        umask(previous);
        return previous;
    }();
    return mask;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    return 0666 & ~processUmask();
}

std::string failureDetail(const char* fileName, int error) {
    return std::string("cannot write ") + fileName + ": " + std::strerror(error);
}

constexpr const char* TEMPORARY_PREFIX = "vexo-temp-";

// In the target's directory, so that the rename stays within one file
// system, and short, so that a target name as long as the file system takes
// leaves room for it. The writer's process id tells a later start whose
// leftover it is.
std::string temporaryNameTemplate(const std::string& directory) {
    return directory + "/" + TEMPORARY_PREFIX + std::to_string(getpid()) + "-XXXXXX";
}

// The process id in a temporary file's name, or 0 when it is none of ours.
pid_t writerOf(const char* name) {
    const std::size_t prefix = std::strlen(TEMPORARY_PREFIX);
    if (std::strncmp(name, TEMPORARY_PREFIX, prefix) != 0) return 0;
    char* end = nullptr;
    const long id = std::strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '-' || std::strlen(end) != 7 || id <= 0) return 0;
    return static_cast<pid_t>(id);
}

bool hasEnded(pid_t process) { return kill(process, 0) != 0 && errno == ESRCH; }

// The error of a write that failed inside stdio, where errno may be all
// that is left of it.
int streamError() { return errno != 0 ? errno : EIO; }

// A signal that would end the program waits while a file is written, so that
// it leaves neither a half-written temporary file nor the new file unrenamed;
// it acts as soon as the file is in place. A write beyond the file size limit
// then fails with EFBIG instead of ending the program.
sigset_t holdSignals() {
    sigset_t all;
    sigfillset(&all);
    sigset_t previous;
    // The calling thread's mask: the library writes results from any thread.
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    return previous;
}

Report writeAndRename(const char* fileName, const std::function<void(FILE*)>& writeContents) {
    const std::string target = writtenPath(fileName);
    if (const int error = replacementError(target); error != 0) return detailOf(failureDetail(fileName, error));
    std::string temporaryName = temporaryNameTemplate(directoryOf(target));
    int descriptor = mkstemp(temporaryName.data());
    if (descriptor < 0) {
        return detailOf(failureDetail(fileName, errno));
    }
    int error = 0;
    FILE* out = fdopen(descriptor, "w");
    if (out == nullptr) {
        error = errno;
        close(descriptor);
    } else {
        if (fchmod(descriptor, modeOf(target)) != 0) error = errno;
        if (error == 0) {
            errno = 0;
            writeContents(out);
            if (std::fflush(out) != 0 || std::ferror(out)) error = streamError();
        }
        if (error == 0 && fsync(descriptor) != 0) error = errno;
        if (std::fclose(out) != 0 && error == 0) error = errno;
    }
    if (error == 0 && std::rename(temporaryName.c_str(), target.c_str()) != 0) error = errno;
    if (error == 0) return {};
    std::remove(temporaryName.c_str());
    return detailOf(failureDetail(fileName, error));
}

}  // namespace

int replacementError(const std::string& target) {
    struct stat info {};
    if (stat(target.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    // A rename would replace a write-protected file too; it stays protected.
    // As this process's own user, whatever the mode bits say.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    return 0;
}

int newFileError(const std::string& directory) {
    std::string name = temporaryNameTemplate(directory);
    const sigset_t previous = holdSignals();
    const int descriptor = mkstemp(name.data());
    const int error = descriptor < 0 ? errno : 0;
    if (descriptor >= 0) {
        close(descriptor);
        unlink(name.c_str());
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

void removeEndedWritersFiles(const std::string& directory) {
    DIR* entries = opendir(directory.c_str());
    if (entries == nullptr) return;
    while (const dirent* entry = readdir(entries)) {
        const pid_t writer = writerOf(entry->d_name);
        if (writer != 0 && writer != getpid() && hasEnded(writer)) unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
}

Report writeFileReplacing(const char* fileName, const std::function<void(FILE*)>& writeContents) {
    const sigset_t previous = holdSignals();
    Report report = writeAndRename(fileName, writeContents);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return report;
}

}  // namespace vexo
