// Thousands of random user actions against the real program, offscreen, with
// the program's rules checked after every one.
//
//   ZORBELIN_STRESS_ACTIONS=N   how many actions (default 5000, under a minute)
//   ZORBELIN_STRESS_SEED=S      which sequence (default 1); a failure names its seed
//   ZORBELIN_STRESS_LOG=FILE    appends every action to FILE as it is done (the
//                               seed fixes the choices, but what a key does
//                               depends on the focus at that moment, so the
//                               log is the exact record, also of a crash)
//   ZORBELIN_STRESS_REPLAY=FILE replays the actions listed in FILE instead
//   ZORBELIN_STRESS_SHRINK_SECONDS=T  time for cutting a failure down (default 300)
// e.g. ZORBELIN_STRESS_ACTIONS=100000 ZORBELIN_STRESS_SEED=42 build/bin/stress_tests
#include "StressDriver.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numeric>

using namespace stress;

namespace {

long EnvNumber(const char* name, long fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

std::string Report(const Outcome& o)
{
    const Stats& s = o.stats;
    const char* kinds[kKinds] = {"clicks",      "close boxes",       "keys", "scroll-bar settings",
                                 "thumb drags", "scroll-bar clicks", "waits"};
    std::string text =
        std::to_string(s.actions) + " actions in " + std::to_string(s.seconds) + " s (";
    for (int k = 0; k < kKinds; ++k)
        text += (k ? ", " : "") + std::to_string(s.byKind[static_cast<std::size_t>(k)]) + " " +
                kinds[k];
    text += "), " + std::to_string(s.restarts) + " restarts of the program; ticks";
    for (int n : {3, 5, 7, 9})
        text += " Form" + std::to_string(n) + " " +
                std::to_string(s.ticks[static_cast<std::size_t>(n)]) + " (" +
                std::to_string(s.hiddenTicks[static_cast<std::size_t>(n)]) + " hidden)";
    text += "; up to " + std::to_string(s.mostRunningHidden) + " models running hidden at once";
    if (s.skipped)
        text += "; " + std::to_string(s.skipped) + " replayed actions skipped";
    return text;
}

// Cuts the failure down and says how to get it back.
void ReportFailure(const Outcome& o, const std::string& origin)
{
    const Failure& f = *o.failure;
    const double budget = static_cast<double>(EnvNumber("ZORBELIN_STRESS_SHRINK_SECONDS", 300));
    const std::vector<Action> shortest = Shrink(o.performed, f, {}, budget);
    ADD_FAILURE() << origin << ": rule \"" << f.rule << "\" broken after action " << f.afterAction
                  << ": " << f.detail << "\nShortest sequence found that breaks it, "
                  << shortest.size() << " of " << o.performed.size()
                  << " actions (save the lines to a file and run with "
                  << "ZORBELIN_STRESS_REPLAY=FILE):\n"
                  << Listing(shortest);
}

std::vector<Action> ReadActions(const char* path)
{
    std::ifstream in(path);
    std::vector<Action> actions;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        auto action = Action::Parse(line);
        if (!action)
            ADD_FAILURE() << path << ":" << number << ": not an action: " << line;
        else
            actions.push_back(*action);
    }
    return actions;
}

TEST(Stress, RandomUserActionsKeepEveryRule)
{
    if (const char* path = std::getenv("ZORBELIN_STRESS_REPLAY")) {
        const std::vector<Action> actions = ReadActions(path);
        const Outcome o = Replay(actions);
        std::printf("stress: replayed %s: %s\n", path, Report(o).c_str());
        if (o.failure)
            ReportFailure(o, std::string("replay of ") + path);
        return;
    }
    const auto seed = static_cast<std::uint64_t>(EnvNumber("ZORBELIN_STRESS_SEED", 1));
    const long count = EnvNumber("ZORBELIN_STRESS_ACTIONS", 5000);
    std::printf("stress: seed %llu, %ld actions\n", static_cast<unsigned long long>(seed), count);
    std::fflush(stdout);
    const Outcome o = RunRandom(seed, count);
    std::printf("stress: %s\n", Report(o).c_str());
    RecordProperty("actions", std::to_string(o.stats.actions));
    if (o.failure) {
        ReportFailure(o, "seed " + std::to_string(seed));
        return;
    }
    EXPECT_EQ(o.stats.actions, count);
    if (count >= 2000) {
        // A long enough run reaches everything: every model ticks, on screen
        // and hidden, and several run hidden at once.
        for (int n : {3, 5, 7, 9})
            EXPECT_GT(o.stats.ticks[static_cast<std::size_t>(n)], 0) << "Form" << n;
        EXPECT_GT(std::accumulate(o.stats.hiddenTicks.begin(), o.stats.hiddenTicks.end(), 0L), 0);
        EXPECT_GE(o.stats.mostRunningHidden, 2);
        EXPECT_GT(o.stats.restarts, 0);
        for (long k : o.stats.byKind)
            EXPECT_GT(k, 0);
    }
}

// The driver itself: given a rule the program does not keep, it must find the
// breach and cut the sequence down to the few actions that cause it.
TEST(StressDriver, CutsAFailureDownToTheActionsThatCauseIt)
{
    const ExtraRule noTwoCrystals = [] {
        return Form7->Running == 1 && Form9->Running == 1 ? "both crystal models running" : "";
    };
    const Outcome o = RunRandom(3, 800, noTwoCrystals);
    ASSERT_TRUE(o.failure.has_value()) << Report(o);
    EXPECT_EQ(o.failure->rule, "extra rule");
    for (const Action& a : o.performed)
        ASSERT_EQ(Action::Parse(a.Text()), a) << a.Text();

    const std::vector<Action> shortest = Shrink(o.performed, *o.failure, noTwoCrystals, 120);
    // Open, start and leave one crystal model, then open and start the
    // other: seven actions, and nothing shorter does it.
    EXPECT_EQ(shortest.size(), 7u) << Listing(shortest);
    const Outcome again = Replay(shortest, noTwoCrystals);
    ASSERT_TRUE(again.failure.has_value()) << Listing(shortest);
    EXPECT_EQ(again.failure->rule, "extra rule");
    EXPECT_EQ(again.failure->afterAction, shortest.size()) << "fails at its last action";
}

} // namespace
