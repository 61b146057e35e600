#include "files/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "files/file_paths.h"

namespace vexo {

namespace {

// mkstemp creates the file for its owner only: a replaced file keeps its
// mode, a new one gets the usual permissions of a new file.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string failureDetail(const char* fileName, int error) {
    return std::string("cannot write ") + fileName + ": " + std::strerror(error);
}

// In the target's directory, so that the rename stays within one file
// system, and short, so that a target name as long as the file system takes
// leaves room for it.
std::string temporaryNameTemplate(const std::string& fileName) {
    std::size_t slash = fileName.rfind('/');
    return fileName.substr(0, slash == std::string::npos ? 0 : slash + 1) + "vexo-temp-XXXXXX";
}

// The error of a write that failed inside stdio, where errno may be all
// that is left of it.
int streamError() { return errno != 0 ? errno : EIO; }

// A signal that ends the program at once waits while a file is written, so
// that a stop leaves neither a half-written temporary file nor the new file
// unrenamed; it acts as soon as the file is in place.
sigset_t holdEndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &ending, &previous);
    return previous;
}

Report writeAndRename(const char* fileName, const std::function<void(FILE*)>& writeContents) {
    const std::string target = writtenPath(fileName);
    // A rename would replace a write-protected file too; it stays protected.
    if (access(target.c_str(), W_OK) != 0 && errno != ENOENT) {
        return detailOf(failureDetail(fileName, errno));
    }
    std::string temporaryName = temporaryNameTemplate(target);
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

Report writeFileReplacing(const char* fileName, const std::function<void(FILE*)>& writeContents) {
    const sigset_t previous = holdEndingSignals();
    Report report = writeAndRename(fileName, writeContents);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return report;
}

}  // namespace vexo
