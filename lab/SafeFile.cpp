#include "SafeFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbelin::lab {

namespace {

volatile std::sig_atomic_t gSignal = 0;
struct sigaction gOldInt, gOldTerm;
int gGuards = 0;

void OnSignal(int signal) { gSignal = signal; }

std::atomic<int> gFailAfter{0};
std::atomic<int> gFailError{0};

// write(2), unless a test asked for a failure.
ssize_t CheckedWrite(int fd, const void* data, std::size_t size)
{
    if (gFailAfter.load() > 0 && gFailAfter.fetch_sub(1) == 1) {
        errno = gFailError.load();
        return -1;
    }
    return ::write(fd, data, size);
}

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

Interrupted::Interrupted(int signal)
    : std::runtime_error(signal == SIGTERM ? "terminated" : "interrupted"), Signal(signal)
{}

InterruptGuard::InterruptGuard()
{
    if (gGuards++ > 0)
        return;
    gSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &gOldInt);
    sigaction(SIGTERM, &action, &gOldTerm);
}

InterruptGuard::~InterruptGuard()
{
    if (--gGuards > 0)
        return;
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
}

void ThrowIfInterrupted()
{
    if (const int s = gSignal; s != 0) {
        gSignal = 0;
        throw Interrupted(s);
    }
}

void ThrowWriteError(const std::string& path, int error)
{
    throw FileError("cannot write " + path + ": " + std::strerror(error));
}

void InjectWriteFailure(int n, int error)
{
    gFailError = error;
    gFailAfter = n;
}

AtomicFile::AtomicFile(std::string path, std::string shownAs)
    : path_(std::move(path)), shown_(shownAs.empty() ? path_ : std::move(shownAs))
{
    if (path_.empty() || path_.back() == '/')
        ThrowWriteError(shown_, EISDIR);
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        ThrowWriteError(shown_, EISDIR);
    if (::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A device or a pipe (/dev/stdout, /dev/full) is written as it is:
        // it cannot be replaced, and must not be.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            ThrowWriteError(shown_, errno);
        return;
    }
    const auto [dir, name] = SplitPath(path_);
    std::string pattern = dir + "." + name + ".XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0)
        ThrowWriteError(shown_, errno);
    temp_ = pattern;
    // mkstemp makes the file private; a finished file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

void AtomicFile::Write(const void* data, std::size_t size)
{
    ThrowIfInterrupted();
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = CheckedWrite(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) {
                ThrowIfInterrupted();
                continue;
            }
            ThrowWriteError(shown_, errno);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit()
{
    ThrowIfInterrupted();
    // Devices and pipes need no sync.
    if (::fsync(fd_) != 0 && !(temp_.empty() && (errno == EINVAL || errno == EROFS)))
        ThrowWriteError(shown_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        ThrowWriteError(shown_, errno);
    if (temp_.empty())
        return;
    ThrowIfInterrupted();
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
        ThrowWriteError(shown_, errno);
    temp_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

AtomicFolder::AtomicFolder(std::string path) : path_(std::move(path))
{
    while (path_.size() > 1 && path_.back() == '/')
        path_.pop_back();
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ThrowWriteError(path_, ENOTDIR);
    const auto [dir, name] = SplitPath(path_);
    std::string pattern = dir + "." + name + ".XXXXXX";
    if (!::mkdtemp(pattern.data()))
        ThrowWriteError(path_ + "/", errno);
    temp_ = pattern;
}

AtomicFolder::~AtomicFolder()
{
    if (committed_)
        return;
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
}

void AtomicFolder::Add(const std::string& name, std::string_view bytes)
{
    // Errors name the target, not the hidden folder.
    AtomicFile file(temp_ + "/" + name, path_ + "/" + name);
    file.Write(bytes);
    file.Commit();
    names_.push_back(name);
}

void AtomicFolder::Commit()
{
    ThrowIfInterrupted();
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // A new folder: it appears whole.
        ::chmod(
            temp_.c_str(), 0777 & ~[] {
                const mode_t m = ::umask(0);
                ::umask(m);
                return m;
            }());
        if (::rename(temp_.c_str(), path_.c_str()) != 0)
            ThrowWriteError(path_ + "/", errno);
        committed_ = true;
        return;
    }
    // An existing folder keeps its other files; each frame replaces its
    // namesake in one step.
    for (const std::string& name : names_)
        if (::rename((temp_ + "/" + name).c_str(), (path_ + "/" + name).c_str()) != 0)
            ThrowWriteError(path_ + "/" + name, errno);
    std::error_code ec;
    std::filesystem::remove_all(temp_, ec);
    committed_ = true;
}

} // namespace zorbelin::lab
