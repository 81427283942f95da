#include "lab/MeasureTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zorbelin::lab;

namespace {

MeasuredFrames Rows(std::vector<std::uint64_t> ticks, std::vector<std::vector<double>> values)
{
    return {std::move(ticks), std::move(values)};
}

std::string Csv(const MeasuredFrames& frames)
{
    std::string text;
    {
        OutputBuffer out(text);
        WriteMeasureRows(out, frames);
    }
    return text;
}

// A row is the mean over every run, and only complete rows are given: the
// page's workers hand their rows in pieces, in any order of the runs.
TEST(EnsembleMeans, RowsCompleteOnceEveryRunHasGivenThem)
{
    EnsembleMeans means(2);
    means.Add(1, Rows({0, 10}, {{1, 4}, {3, 0.5}}));
    EXPECT_TRUE(means.Means().Ticks.empty());
    means.Add(0, Rows({0}, {{2, 8}}));
    EXPECT_EQ(Csv(means.Means()), "0,1.5,6\n");
    means.Add(0, Rows({10}, {{0, 0.25}}));
    EXPECT_EQ(Csv(means.Means()), "0,1.5,6\n10,1.5,0.375\n");
}

// Summed in extended precision, as the command line always has: the mean of
// 0.1, 0.2 and 0.4 is 0.23333333333333334 (a double sum gives
// 0.23333333333333336); and the same bytes however the rows came in.
TEST(EnsembleMeans, SumsInExtendedPrecisionWhateverTheOrder)
{
    EnsembleMeans whole(3), pieces(3);
    for (int k = 0; k < 3; ++k)
        whole.Add(k, Rows({0, 5}, {{0.1 * (1 << k)}, {static_cast<double>(k)}}));
    for (const int k : {2, 0, 1})
        pieces.Add(k, Rows({0}, {{0.1 * (1 << k)}}));
    for (const int k : {1, 2, 0})
        pieces.Add(k, Rows({5}, {{static_cast<double>(k)}}));
    EXPECT_EQ(Csv(whole.Means()), "0,0.23333333333333334\n5,1\n");
    EXPECT_EQ(Csv(pieces.Means()), Csv(whole.Means()));
}

} // namespace
