/*
 * Replaces files in one step and turns signals into exceptions. Data for a regular file goes to a
 * hidden temporary beside the target, which Commit renames into place; without Commit the
 * destructor deletes it. Devices and pipes are written directly. InterruptGuard's handler merely
 * records a first signal, and ThrowIfInterrupted raises it at points where unwinding can clean up.
 * AtomicFolder builds on AtomicFile and collects a set of files before any of them shows up in the
 * target.
 */
#include "SafeFile.h"

#include "Say.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorbelin::lab {

namespace {

// The type a handler may write; volatile makes the main code read it afresh.
volatile std::sig_atomic_t gSignal = 0;
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gOld[std::size(kCaught)];
int gGuards = 0;
const char* gOutcome = "";

void OnSignal(int signal)
{
    // A second signal ends the process at once, should the code not reach a check. The raised
    // signal is held back while the handler runs and takes its default effect on return.
    if (gSignal != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gSignal = signal;
}

constexpr std::string_view kTempPrefix = ".zorbelin-lab-";

// dir + ".zorbelin-lab-PID-XXXXXX", for mkstemp and mkdtemp.
std::string TempPattern(const std::string& dir)
{
    // The process number lets RemoveLeftovers see whether the owner still runs. dir is empty or
    // ends in a slash.
    return dir + std::string(kTempPrefix) + std::to_string(::getpid()) + "-XXXXXX";
}

mode_t DefaultMode(mode_t bits)
{
    // umask can be read only by setting it, hence the second call to put it back. Under a mask of
    // 022, 0666 becomes 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return bits & ~mask;
}

// Follows a chain of symbolic links to the file it ends at, which may not
// exist yet.
std::string ResolveLinks(std::string path)
{
    namespace fs = std::filesystem;
    // The limit ends a circle of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            return path;
        // A relative target counts from the link's folder: /a/b pointing to c/d leads to /a/c/d.
        path = target.is_absolute() ? target.string()
                                    : (fs::path(path).parent_path() / target).string();
    }
    return path;
}

std::atomic<int> gFailAfter{0};
std::atomic<int> gFailError{0};

// write(2), unless a test asked for a failure.
ssize_t CheckedWrite(int fd, const void* data, std::size_t size)
{
    // Counts down to the chosen call: with 3, two writes pass, the third fails, and at 0 writing
    // is normal again.
    if (gFailAfter.load() > 0 && gFailAfter.fetch_sub(1) == 1) {
        errno = gFailError.load();
        return -1;
    }
    return ::write(fd, data, size);
}

std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    // The folder keeps its slash, so joining is plain concatenation: "out/a.csv" splits into
    // "out/" and "a.csv".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

} // namespace

Interrupted::Interrupted(int signal, const std::string& outcome)
    : std::runtime_error(Say(signal == SIGINT   ? "přerušeno; {1}"
                             : signal == SIGHUP ? "zavěšeno; {1}"
                                                : "ukončeno; {1}",
                             {Say(outcome)})),
      Signal(signal)
{}

InterruptGuard::InterruptGuard(const char* outcome)
{
    // Only the outermost guard installs handlers; a nested one leaves its outcome text in force.
    if (gGuards++ > 0)
        return;
    // Just the pointer is kept, so the text must outlive the guard.
    gOutcome = outcome;
    // Cleared before the handlers go in, or a signal arriving in between would be lost.
    gSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // Writes to a pipe go on; the ticks look at the signal.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kCaught); ++i)
        sigaction(kCaught[i], &action, &gOld[i]);
}

InterruptGuard::~InterruptGuard()
{
    if (--gGuards > 0)
        return;
    for (std::size_t i = 0; i < std::size(kCaught); ++i)
        sigaction(kCaught[i], &gOld[i], nullptr);
}

bool InterruptPending() { return gSignal != 0; }

void ThrowIfInterrupted()
{
    // The signal stays recorded, so later checks throw again until a new outermost guard resets
    // it.
    if (const int s = gSignal; s != 0)
        throw Interrupted(s, gOutcome);
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    // Device and inode also match through symbolic and hard links. Where one of the files does not
    // exist yet, the paths are compared instead.
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(a, ea);
    const auto cb = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && ca == cb;
}

void RemoveLeftovers(const std::string& dir)
{
    // Once per folder and process: a folder of frames asks for every frame.
    static std::mutex lock;
    static std::set<std::string> done;
    {
        const std::lock_guard guard(lock);
        if (!done.insert(dir).second)
            return;
    }
    std::error_code ec;
    // A folder that cannot be opened yields an empty loop: cleaning up is optional.
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kTempPrefix))
            continue;
        const std::string rest = name.substr(kTempPrefix.size());
        const auto dash = rest.find('-');
        // Accepts digits, a dash and exactly six more characters: "123-abCdEf" has its dash at 3
        // and length 3 + 7.
        if (dash == 0 || dash == std::string::npos ||
            rest.find_first_not_of("0123456789") != dash || rest.size() != dash + 7)
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // Signal 0 only probes. ESRCH alone proves the owner gone; a process of another user gives
        // EPERM and its files stay. This process's own temporaries may be in use.
        if (pid <= 0 || pid == ::getpid() ||
            !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

void ThrowWriteError(const std::string& path, int error)
{
    throw FileError(CannotWrite(path, std::strerror(error)));
}

std::string CannotWrite(const std::string& path, const char* reason)
{
    return reason ? Say("nelze zapsat {1}: {2}", {path, reason}) : Say("nelze zapsat {1}", {path});
}

void InjectWriteFailure(int n, int error)
{
    // Set before the count, so a write that sees the count armed finds its error ready.
    gFailError = error;
    gFailAfter = n;
}

AtomicFile::AtomicFile(std::string path, std::string shownAs)
    : path_(ResolveLinks(path)), shown_(shownAs.empty() ? std::move(path) : std::move(shownAs))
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
        // An empty temp_ marks direct writing: Commit then renames nothing and the destructor
        // deletes nothing.
        return;
    }
    // Also fills st, whose mode is copied to the temporary below.
    const bool replacing = ::stat(path_.c_str(), &st) == 0;
    // The temporary lies in the target's own folder, since rename does not work across file
    // systems.
    const std::string dir = SplitPath(path_).first;
    RemoveLeftovers(dir);
    std::string pattern = TempPattern(dir);
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0)
        ThrowWriteError(shown_, errno);
    temp_ = pattern;
    // mkstemp makes the file private; a new file gets the usual mode, a
    // replaced one keeps its own.
    ::fchmod(fd_, replacing ? (st.st_mode & 07777) : DefaultMode(0666));
}

AtomicFile::~AtomicFile()
{
    // After a successful Commit, fd_ is -1 and temp_ is empty, so nothing is left to do.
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
        // write may take fewer bytes than offered; the loop sends the rest.
        const ssize_t n = CheckedWrite(fd_, p, size);
        if (n < 0) {
            // An interrupted call is repeated unless a recorded signal asks to stop.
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
    // The data is synced before the rename, so that after a crash the name does not point to a
    // file still unwritten.
    ThrowIfInterrupted();
    // Devices and pipes need no sync.
    if (::fsync(fd_) != 0 && !(temp_.empty() && (errno == EINVAL || errno == EROFS)))
        ThrowWriteError(shown_, errno);
    const int fd = fd_;
    // Given up before closing, so the destructor does not close it again if close fails.
    fd_ = -1;
    if (::close(fd) != 0)
        ThrowWriteError(shown_, errno);
    if (temp_.empty())
        return;
    // The last chance to stop; after the rename the old contents are gone.
    ThrowIfInterrupted();
    if (::rename(temp_.c_str(), path_.c_str()) != 0)
        ThrowWriteError(shown_, errno);
    temp_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    // If Write or Commit throws before the rename, the old file stays untouched.
    AtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

AtomicFolder::AtomicFolder(std::string path) : path_(std::move(path))
{
    // "frames//" becomes "frames", so that SplitPath finds its parent; "/" stays.
    while (path_.size() > 1 && path_.back() == '/')
        path_.pop_back();
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        ThrowWriteError(path_, ENOTDIR);
    // A link to a folder stays a link: the frames go into the folder.
    const std::string dir = SplitPath(ResolveLinks(path_)).first;
    RemoveLeftovers(dir);
    std::string pattern = TempPattern(dir);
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
    // Recorded once the file is complete, so Commit moves finished files only.
    names_.push_back(name);
}

void AtomicFolder::Commit()
{
    // Checked once, ahead of the renames: a first signal after this point is recorded but does not
    // leave the folder half updated.
    ThrowIfInterrupted();
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        // A new folder: it appears whole.
        ::chmod(temp_.c_str(), DefaultMode(0777));
        if (::rename(temp_.c_str(), ResolveLinks(path_).c_str()) != 0)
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
    // Its files have been moved out, so this clears the emptied folder; a failure here is ignored
    // because the results are in place.
    std::filesystem::remove_all(temp_, ec);
    committed_ = true;
}

} // namespace zorbelin::lab
