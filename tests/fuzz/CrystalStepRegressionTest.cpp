// Replays the crystal-step inputs kept from fuzzing through the same harness
// the fuzzer drives, compiled with the normal build.
#include "core/Random.h"
#include "fuzz/CrystalStepHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> KeptInputs()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(ZORBELIN_FUZZ_REGRESSIONS_DIR))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeptInput : public ::testing::TestWithParam<fs::path> {};

TEST_P(KeptInput, KeepsTheCrystalInItsBandAndFinite)
{
    const std::vector<std::uint8_t> bytes = ReadAll(GetParam());
    ASSERT_FALSE(bytes.empty()) << GetParam();
    EXPECT_EQ(zorbelin::fuzz::RunCrystalSteps(bytes.data(), bytes.size()), "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(CorpusRegressions, KeptInput, ::testing::ValuesIn(KeptInputs()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.filename().string();
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

TEST(KeptInputs, AreThere)
{
    // An empty or missing directory would let the replay pass vacuously.
    EXPECT_FALSE(KeptInputs().empty());
}

// Inputs of every length from a fixed mixing sequence: the harness in the
// normal build, over states no kept input covers.
TEST(CrystalStepHarness, MixedInputsKeepTheCrystalInItsBandAndFinite)
{
    zorbelin::core::SplitMix64 mix(0x5EED);
    auto next = [&] { return mix.Next(); };
    for (int k = 0; k < 400; ++k) {
        std::vector<std::uint8_t> bytes(next() % 1600);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(next());
        if (bytes.size() > 2 && k % 8 != 0)
            bytes[2] %= 0xC0; // mostly a few particles, to keep the test quick
        ASSERT_EQ(zorbelin::fuzz::RunCrystalSteps(bytes.data(), bytes.size()), "") << "input " << k;
    }
}

} // namespace
