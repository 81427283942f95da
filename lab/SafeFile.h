// Files that appear complete or not at all: written to a temporary in the
// target's directory, flushed, synced and renamed over the target. A failure
// or an interrupt (SIGINT, SIGTERM, SIGHUP) removes the temporary and leaves
// the old target as it was. A symbolic link is written through to its target,
// which keeps its mode.
//
// Temporaries are named .zorbelin-lab-PID-XXXXXX: short, so that they fit
// wherever the target's name fits, and with the process id, so that a later
// run can tell the leftovers of a killed process (SIGKILL) and remove them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorbelin::lab {

// A file that could not be written or read; the message names it.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// SIGINT, SIGTERM or SIGHUP arrived while InterruptGuard was watching.
// Its message names the signal and then `outcome`, what became of the output.
class Interrupted : public std::runtime_error {
public:
    Interrupted(int signal, const std::string& outcome);
    int Signal;
};

// Catches SIGINT, SIGTERM and SIGHUP (a closed terminal) for its lifetime;
// ThrowIfInterrupted turns a caught signal into Interrupted where unwinding
// can clean up. Every thread that asks sees the signal. A second signal
// while the first is being handled ends the program at once, as if no guard
// were there (a stalled pipe must not keep it alive).
// What an interrupt leaves, as a source text of the catalogs.
inline constexpr const char* kNoFileChanged = "žádný soubor se nezměnil";
inline constexpr const char* kWholeFrames = "výstup končí posledním celým snímkem";
inline constexpr const char* kNoFigures = "žádné údaje se nevypsaly";
class InterruptGuard {
public:
    // `outcome` tells what becomes of the output when a signal stops the work.
    explicit InterruptGuard(const char* outcome = kNoFileChanged);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};
void ThrowIfInterrupted();
bool InterruptPending();

// Whether two paths name one file or folder: the same inode when both exist,
// else the same absolute path once . and .. and links are resolved.
bool SameFile(const std::string& a, const std::string& b);

// Removes the temporaries that dead zorbelin-lab processes left in `dir`.
void RemoveLeftovers(const std::string& dir);

// "cannot write PATH: REASON", REASON from errno.
[[noreturn]] void ThrowWriteError(const std::string& path, int error);
// "cannot write PATH: REASON" in the chosen language; no reason when null.
std::string CannotWrite(const std::string& path, const char* reason);

class AtomicFile {
public:
    // Creates the temporary; throws FileError naming `shownAs` (by default
    // `path`).
    explicit AtomicFile(std::string path, std::string shownAs = {});
    ~AtomicFile(); // removes the temporary unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* data, std::size_t size);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // fsync, close, rename over the target.
    void Commit();

    const std::string& Path() const { return path_; }
    const std::string& TemporaryPath() const { return temp_; }

private:
    std::string path_;
    std::string shown_;
    std::string temp_;
    int fd_ = -1;
};

// The whole of `bytes` as the file at `path`.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// A folder of frames built beside the target and moved in file by file once
// complete, so an interrupted run leaves the old frames untouched.
class AtomicFolder {
public:
    explicit AtomicFolder(std::string path);
    ~AtomicFolder();
    AtomicFolder(const AtomicFolder&) = delete;
    AtomicFolder& operator=(const AtomicFolder&) = delete;

    void Add(const std::string& name, std::string_view bytes);
    void Commit();

private:
    std::string path_;
    std::string temp_;
    std::vector<std::string> names_;
    bool committed_ = false;
};

// For tests: the n-th write from now on (counting from 1) fails with `error`.
void InjectWriteFailure(int n, int error);

} // namespace zorbelin::lab
