/*
 * Checks on a real directory that files and folders being written show up under their final names
 * at the commit, and that an abandoned or failed write leaves the old content and no temporary.
 * Each test works in its own scratch folder and then compares the full sorted listing, so a stray
 * temporary fails it as surely as a missing file. The write failure that a test injects lives
 * outside the fixture and is reset after each test.
 */
#include "lab/SafeFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zorbelin::lab;
namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so an injected failure cannot leak into the next one.
    void TearDown() override { InjectWriteFailure(0, 0); }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Sorted because directory iteration has no fixed order. Names with a leading dot are listed
    // too, which is how leftover temporaries are noticed; subfolders are not entered.
    std::vector<std::string> Entries(const fs::path& d)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    zorbelin::labtest::ScratchDir scratch_; // one per test: each starts empty
    // Initialised from scratch_, so it has to stay declared after it.
    fs::path dir_ = scratch_.Path();
};

TEST_F(SafeFileTest, ReplacesOnlyWhenComplete)
{
    const std::string path = (dir_ / "a.png").string();
    // The unnamed stream closes at the end of the statement, so the old content is on disk before
    // the replacement begins.
    std::ofstream(path) << "old";
    {
        AtomicFile file(path);
        file.Write("new bytes");
        EXPECT_EQ(Read(path), "old") << "the target is untouched until the commit";
        file.Commit();
    }
    EXPECT_EQ(Read(path), "new bytes");
    {
        AtomicFile file(path);
        file.Write("abandoned");
    } // no commit: a failure elsewhere
    EXPECT_EQ(Read(path), "new bytes");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"a.png"});
}

TEST_F(SafeFileTest, InjectedWriteFailureNamesThePathAndKeepsTheOldFile)
{
    const std::string path = (dir_ / "chart.png").string();
    std::ofstream(path) << "old chart";
    // The first write passes and the second fails, so the failure comes when a partly written
    // temporary already exists.
    InjectWriteFailure(2, ENOSPC);
    try {
        AtomicFile file(path);
        file.Write("first part ");
        file.Write("second part");
        file.Commit();
        ADD_FAILURE() << "the second write did not fail";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + path + ": No space left on device");
    }
    EXPECT_EQ(Read(path), "old chart");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"chart.png"});
}

TEST_F(SafeFileTest, TargetsThatCannotBeFiles)
{
    fs::create_directory(dir_ / "folder");
    // An existing folder, a name ending in a slash and a file in a folder that does not exist.
    for (const std::string& bad : {(dir_ / "folder").string(), (dir_ / "x/").string(),
                                   (dir_ / "missing" / "x.png").string()}) {
        EXPECT_THROW(WriteFileAtomically(bad, "x"), FileError) << bad;
    }
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"folder"});
}

TEST_F(SafeFileTest, FolderOfFramesAppearsWhole)
{
    const fs::path frames = dir_ / "frames";
    {
        AtomicFolder folder(frames.string());
        folder.Add("frame-000000.png", "0");
        EXPECT_FALSE(fs::exists(frames)) << "not before the commit";
    } // abandoned
    EXPECT_TRUE(Entries(dir_).empty());
    {
        // A trailing slash is accepted for a folder, though the same ending is refused for a file.
        AtomicFolder folder(frames.string() + "/");
        folder.Add("frame-000000.png", "0");
        folder.Add("frame-000005.png", "5");
        folder.Commit();
    }
    EXPECT_EQ(Entries(frames), (std::vector<std::string>{"frame-000000.png", "frame-000005.png"}));
    // Into an existing folder: its other files stay, namesakes are replaced.
    std::ofstream(frames / "notes.txt") << "mine";
    {
        AtomicFolder folder(frames.string());
        folder.Add("frame-000000.png", "again");
        folder.Commit();
    }
    EXPECT_EQ(Entries(frames),
              (std::vector<std::string>{"frame-000000.png", "frame-000005.png", "notes.txt"}));
    EXPECT_EQ(Read(frames / "frame-000000.png"), "again");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"frames"}) << "no temporary left";
}

TEST_F(SafeFileTest, ALinkIsWrittenThroughAndTheModeKept)
{
    const fs::path target = dir_ / "lesson.png", link = dir_ / "today.png";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms(0640));
    // The link text is relative, so it must be resolved against the link's own folder, not the
    // working directory.
    fs::create_symlink("lesson.png", link);
    WriteFileAtomically(link.string(), "new");
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(static_cast<int>(fs::status(target).permissions()), 0640);
    // A link to a file not yet written makes that file.
    fs::create_symlink("later.png", dir_ / "dangling.png");
    WriteFileAtomically((dir_ / "dangling.png").string(), "made");
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.png"));
    EXPECT_EQ(Read(dir_ / "later.png"), "made");
    EXPECT_EQ(Entries(dir_),
              (std::vector<std::string>{"dangling.png", "later.png", "lesson.png", "today.png"}));
}

TEST_F(SafeFileTest, TheLongestNameAFolderTakes)
{
    const long max = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 on an error or when there is no limit; stopping here keeps that from
    // becoming a huge size below.
    ASSERT_GT(max, 4);
    // With a limit of 255 this is 251 letters plus ".png". A temporary named by lengthening the
    // target's name would not fit.
    const std::string name = std::string(static_cast<std::size_t>(max) - 4, 'n') + ".png";
    WriteFileAtomically((dir_ / name).string(), "fits");
    EXPECT_EQ(Read(dir_ / name), "fits");
    const std::string folder(static_cast<std::size_t>(max), 'f');
    AtomicFolder frames((dir_ / folder).string());
    frames.Add("frame-000000.png", "0");
    frames.Commit();
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{folder, name}));
}

TEST_F(SafeFileTest, LeftoversOfAKilledRunAreRemovedByTheNext)
{
    // The child leaves through _exit, which skips destructors and exit handlers, so it cannot
    // delete the scratch folder it shares with the parent.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0); // its id now names no process
    const std::string dead = ".zorbelin-lab-" + std::to_string(child) + "-a1B2c3";
    // The parent process is still running, so a temporary bearing its id must survive.
    const std::string alive = ".zorbelin-lab-" + std::to_string(::getppid()) + "-a1B2c3";
    std::ofstream(dir_ / dead) << "half a GIF";
    // One character too many after the last dash: this does not match the pattern of a temporary
    // and stays, even though its process is gone.
    fs::create_directory(dir_ / (dead + "x"));
    fs::create_directory(dir_ / (".zorbelin-lab-" + std::to_string(child) + "-Zz9Zz9"));
    std::ofstream(dir_ / alive) << "another run's, still going";
    std::ofstream(dir_ / ".zorbelin-lab-notes") << "not a temporary";
    // An ordinary write into the folder sets off the cleaning; both the dead run's file and its
    // folder ending in Zz9Zz9 must go.
    WriteFileAtomically((dir_ / "new.png").string(), "png");
    std::vector<std::string> kept{dead + "x", alive, ".zorbelin-lab-notes", "new.png"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Entries(dir_), kept);
}

} // namespace
