#include "crystal/CrystalModel.h"
#include "crystal/Dynamics.h"

#include <gtest/gtest.h>

using namespace zorbelin::core;
using namespace zorbelin::crystal;

namespace {

PairTerms Terms(const CrystalParams& p, std::int64_t lattice, std::int64_t halfStep)
{
    CrystalState s(p);
    s.LatticeConstant = lattice;
    s.Settings.HalfStep = halfStep;
    return PairTerms::For(s);
}

TEST(PairForce, WorkedExamples)
{
    struct Case {
        const char* name;
        PairTerms terms;
        std::int32_t dx, dy;
        Extended fx, fy;
    } cases[] = {
        {"crystal 1, 355 straight below", Terms(kCrystal1, 710, 1), 0, 355, 0.0L, 8.5e7L},
        {"crystal 2, 70 straight below", Terms(kCrystal2, 140, 1), 0, 70, 0.0L, 3.8e5L},
        {"crystal 2, 70 straight above", Terms(kCrystal2, 140, 1), 0, -70, 0.0L, -3.8e5L},
        {"equilibrium 84/112", Terms(kCrystal2, 140, 5), 84, 112, 0.0L, 0.0L},
    };
    for (const Case& c : cases) {
        const PairForce f = EvaluatePair(c.terms, c.dx, c.dy, false);
        EXPECT_EQ(f.X, c.fx) << c.name;
        EXPECT_NEAR(static_cast<double>(f.Y), static_cast<double>(c.fy),
                    std::abs(static_cast<double>(c.fy)) * 1e-15)
            << c.name;
    }
}

} // namespace
