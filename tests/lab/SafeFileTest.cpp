#include "lab/SafeFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zorbelin::lab;
namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void TearDown() override { InjectWriteFailure(0, 0); }
    std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Entries(const fs::path& d)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    zorbelin::labtest::ScratchDir scratch_; // one per test: each starts empty
    fs::path dir_ = scratch_.Path();
};

TEST_F(SafeFileTest, ReplacesOnlyWhenComplete)
{
    const std::string path = (dir_ / "a.png").string();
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

} // namespace
