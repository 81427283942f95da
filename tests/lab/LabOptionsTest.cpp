/*
 * Feeds argument lists to the lab's parsers for run, measure, render, bench and plot, and checks
 * the settings they return or the UsageError they throw: its text, the option it is filed under
 * and its wording for a form. The message language is state shared by the whole process. An
 * environment sets English before the first test, and the tests that switch languages set English
 * again at their end, because other tests here compare English text.
 */
#include "lab/LabOptions.h"

#include "i18n/Tr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zorbelin::lab;

namespace {

// The vector copies the views, not the characters, so each view must point at text that outlives
// the result. String literals do; a view of a temporary std::string would dangle.
std::vector<std::string_view> Words(std::initializer_list<std::string_view> w) { return w; }

// The lab's messages as the command line prints them by default; every
// test of this binary reads them in English.
class EnglishMessages : public ::testing::Environment {
    // A fatal failure in an environment's SetUp makes gtest skip the tests, so none of them
    // compares texts in an unknown language.
    void SetUp() override { ASSERT_TRUE(zorbelin::i18n::SetLanguage("en")); }
};
// Registration has to happen before RUN_ALL_TESTS, so it runs as the initializer of a global.
// gtest owns the environment and deletes it; the pointer must not be deleted here.
const auto* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishMessages);

TEST(LabOptions, RunDefaultsAreTheWindowsStartState)
{
    const auto args = Words({"crystal2"});
    const RunSettings s = ParseRun(args, "run");
    EXPECT_EQ(s.Model, ModelKind::Crystal2);
    EXPECT_EQ(s.Temperature, 1);
    EXPECT_EQ(s.Lattice, 2);
    EXPECT_EQ(s.Ticks, 0u);
    EXPECT_EQ(s.Seed, 0u);
    // run falls back to a stepped clock, while measure and render fall back to a noise clock made
    // from the seed, as the Render test checks.
    EXPECT_EQ(s.Clock, ClockSetting::Step(0, 1));
    EXPECT_EQ(s.Every, 0u);
    EXPECT_TRUE(s.Changes.empty());
}

TEST(LabOptions, EveryRunOptionInBothSpellings)
{
    // Both lists carry the same values, so one set of expectations serves both. The first also
    // puts the model between two options, which shows that its position is free.
    for (const auto& args :
         {Words({"--temperature", "15", "crystal2", "--lattice", "5", "--ticks", "12", "--seed",
                 "4294967295", "--clock", "step:18446744073709551615:7", "--every", "4"}),
          Words({"crystal2", "--temperature=15", "--lattice=5", "--ticks=12", "--seed=4294967295",
                 "--clock=step:18446744073709551615:7", "--every=4"})}) {
        const RunSettings s = ParseRun(args, "run");
        EXPECT_EQ(s.Temperature, 15);
        EXPECT_EQ(s.Lattice, 5);
        EXPECT_EQ(s.Ticks, 12u);
        // 4294967295 is 2^32 - 1, the largest seed accepted; the table of refused lines below has
        // the next number, 4294967296.
        EXPECT_EQ(s.Seed, 4294967295u);
        // The start is 2^64 - 1, which a detour through a signed 64-bit integer or a double would
        // change.
        EXPECT_EQ(s.Clock, ClockSetting::Step(18446744073709551615u, 7));
        EXPECT_EQ(s.Every, 4u);
    }
}

TEST(LabOptions, ClockForms)
{
    EXPECT_EQ(ParseClock("real"), ClockSetting::Real());
    EXPECT_EQ(ParseClock("step:0:0"), ClockSetting::Step(0, 0));
    EXPECT_EQ(ParseClock("noise:18446744073709551615"), ClockSetting::Noise(18446744073709551615u));
    // Numbers must be refused, not wrapped or trimmed: -1 may not become 2^64 - 1,
    // 18446744073709551616 (2^64) may not become 0, and the blank in "step: 1:2" is not skipped.
    // "Real" shows that case counts, and the rest have too few or too many parts.
    for (const char* bad : {"", "step", "step:", "step:1", "step:1:", "step::1", "step:1:2:3",
                            "step:-1:2", "step:1:18446744073709551616", "Real", "step: 1:2",
                            "noise", "noise:", "noise:1:2", "noise:-1"})
        EXPECT_THROW(ParseClock(bad), UsageError) << bad;
}

TEST(LabOptions, TemperatureChangesAreSortedByTick)
{
    const auto args = Words({"brownian", "--temperature-at", "50:3", "--temperature-at=7:10",
                             "--temperature-at", "20:4", "--ticks", "50"});
    // --ticks stands last on this line, so the changes can be checked against the final tick only
    // after everything is read. Checked on sight, they would meet the default of 0 ticks and be
    // refused. Tick 50 equals the final tick and is allowed.
    const RunSettings s = ParseRun(args, "measure");
    const std::vector<TemperatureChange> expected{{7, 10}, {20, 4}, {50, 3}};
    EXPECT_EQ(s.Changes, expected);
}

TEST(LabOptions, TemperatureRangeFollowsTheModel)
{
    struct Case {
        const char* model;
        const char* temperature;
        bool ok;
    };
    // Only the first element has to name Case: the type of the list is deduced from it, and the
    // braces after it are converted. The rows sit on both sides of the upper limits, 10 for
    // brownian and 15 for crystal1, and at the lower limit of 1.
    for (const Case c : {Case{"brownian", "10", true},
                         {"brownian", "11", false},
                         {"diffusion", "0", false},
                         {"crystal1", "15", true},
                         {"crystal1", "16", false},
                         {"crystal2", "1", true}}) {
        const auto args = Words({c.model, "--temperature", c.temperature});
        // The macros need no braces here: gtest guards the if and else inside them, so this else
        // belongs to c.ok.
        if (c.ok)
            EXPECT_NO_THROW(ParseRun(args, "run")) << c.model << " " << c.temperature;
        else
            EXPECT_THROW(ParseRun(args, "run"), UsageError) << c.model << " " << c.temperature;
    }
}

TEST(LabOptions, ErrorMessagesNameTheArgumentAndWhatIsAllowed)
{
    // named and allowed are pieces looked up in the message, so its other wording may change
    // freely. option is compared whole, and is empty where the fault is not in a known option's
    // value: a wrong or missing model, or an unknown option.
    struct Case {
        std::vector<std::string_view> args;
        const char* named;
        const char* allowed;
        const char* option; // Option(): where a form shows the message
    };
    // Some rows show which rule wins. Lattice 3 lies within 1 to 5 but is refused because crystal1
    // takes no lattice at all, and the message then names the option without its value. With no
    // arguments there is nothing to quote, so the command's name "run" is named. For two changes
    // at tick 5 the later one, 5:3, is refused and the earlier one, 5:2, is quoted.
    const Case cases[] = {
        {{"brownian", "--temperature", "11"}, "--temperature 11", "1 to 10", "--temperature"},
        {{"crystal1", "--temperature", "x"}, "--temperature x", "1 to 15", "--temperature"},
        {{"crystal1", "--lattice", "3"}, "--lattice", "only crystal2", "--lattice"},
        {{"crystal2", "--lattice", "6"}, "--lattice 6", "1 to 5", "--lattice"},
        {{"brownian", "--seed", "4294967296"}, "--seed 4294967296", "0 to 4294967295", "--seed"},
        {{"brownian", "--ticks", "-1"}, "--ticks -1", "0 to 18446744073709551615", "--ticks"},
        {{"brownian", "--clock", "step:1"}, "--clock step:1", "step:START:STRIDE", "--clock"},
        {{"brownian", "--every"}, "--every", "missing value", "--every"},
        {{"gas"}, "gas", "brownian, diffusion, crystal1 or crystal2", ""},
        {{}, "run", "missing MODEL", ""},
        {{"brownian", "--speed", "2"}, "--speed", "unknown option", ""},
        {{"brownian", "--temperature-at", "0:3"},
         "--temperature-at 0:3",
         "TICK:T",
         "--temperature-at"},
        {{"brownian", "--ticks", "5", "--temperature-at", "5:2", "--temperature-at", "5:3"},
         "--temperature-at 5:3",
         "tick 5 is already given (--temperature-at 5:2)",
         "--temperature-at"},
    };
    for (const Case& c : cases) {
        try {
            ParseRun(c.args, "run");
            // Reached only when the parser did not throw. The failure is not fatal, so the
            // remaining rows still run; an exception of another type is not caught below and fails
            // the test.
            ADD_FAILURE() << "accepted: " << c.named;
        } catch (const UsageError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find(c.allowed), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(e.Option(), c.option) << message;
        }
    }
}

TEST(LabOptions, MessagesInTheChosenLanguageNameTheOption)
{
    struct Case {
        const char* language;
        std::vector<std::string_view> args;
        const char* message; // as the catalogs i18n/po/*.po hold it
        const char* option;
    };
    // These texts are compared whole and byte for byte, accents included, so rewording a catalog
    // entry means changing its row here too. Arguments, model names and limits stay the same in
    // each language.
    const Case cases[] = {
        {"cs",
         {"brownian", "--runs", "0"},
         "--runs 0: počet běhů je celé číslo od 1 do 100000",
         "--runs"},
        {"sk",
         {"brownian", "--runs", "0"},
         "--runs 0: počet behov je celé číslo od 1 do 100000",
         "--runs"},
        {"sk",
         {"crystal1", "--temperature", "16"},
         "--temperature 16: crystal1 dovoľuje celé číslo od 1 do 15",
         "--temperature"},
        {"cs",
         {"diffusion", "--window", "5"},
         "--window: diffusion nemá měření v okně; --window berou jen crystal1 a crystal2",
         "--window"},
        {"sk",
         {"gas"},
         "gas: neznámy model; použite brownian, diffusion, crystal1 alebo crystal2",
         ""},
    };
    for (const Case& c : cases) {
        // A failed switch ends the test, since the comparisons below would read another language's
        // text.
        ASSERT_TRUE(zorbelin::i18n::SetLanguage(c.language));
        try {
            ParseMeasure(c.args);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Option(), c.option) << c.message;
        }
    }
    // The environment's SetUp does not run again between tests, so the English the following tests
    // expect depends on this line.
    ASSERT_TRUE(zorbelin::i18n::SetLanguage("en"));
}

// The browser lab shows a message beside the setting's field: in the
// setting's words, naming no option, while the command line's names it.
TEST(LabOptions, FormMessagesNameNoOption)
{
    struct Case {
        const char* language;
        std::vector<std::string_view> args;
        const char* option;
        const char* inForm; // as the catalogs i18n/po/*.po hold it
    };
    // Only the texts for --temperature-at begin with the refused value, such as "150:3:". That
    // option may be given several times, so the value tells which entry is meant; the other
    // options have a single field.
    const Case cases[] = {
        {"cs",
         {"crystal2", "--temperature", "16"},
         "--temperature",
         "teplota je u tohoto modelu celé číslo od 1 do 15"},
        {"en",
         {"brownian", "--temperature", "0"},
         "--temperature",
         "for this model the temperature is a whole number from 1 to 10"},
        {"sk", {"crystal2", "--lattice", "0"}, "--lattice", "mriežka je celé číslo od 1 do 5"},
        {"cs",
         {"brownian", "--ticks", "sto"},
         "--ticks",
         "počet tiků je celé číslo od 0 do 18446744073709551615"},
        {"en",
         {"brownian", "--every", "x"},
         "--every",
         "give a whole number of ticks from 0 (frame 0 and the final tick only) to "
         "18446744073709551615"},
        {"cs",
         {"brownian", "--clock", "step:1"},
         "--clock",
         "zadejte step:ZAČÁTEK:KROK, noise:SEMÍNKO nebo real, každé číslo od 0 do "
         "18446744073709551615"},
        {"sk",
         {"crystal1", "--temperature-at", "5-3"},
         "--temperature-at",
         "5-3: zadajte TIK:TEPLOTA, tik od 1 do 18446744073709551615 a teplotu od 1 do 15"},
        {"en",
         {"crystal1", "--ticks", "100", "--temperature-at", "150:3"},
         "--temperature-at",
         "150:3: tick 150 comes after the measure's last tick (100)"},
        {"cs",
         {"brownian", "--ticks", "9", "--temperature-at", "5:2", "--temperature-at", "5:3"},
         "--temperature-at",
         "5:3: tik 5 už je zadán (5:2); zadejte každý tik jednou"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(zorbelin::i18n::SetLanguage(c.language));
        try {
            ParseMeasure(c.args);
            ADD_FAILURE() << "accepted: " << c.inForm;
        } catch (const UsageError& e) {
            EXPECT_EQ(e.InForm(), c.inForm);
            EXPECT_EQ(e.Option(), c.option) << c.inForm;
            // rfind with position 0 can match only at the start, which makes this a test for a
            // prefix. The blank after the option matters: "--temperature " does not match a
            // message that begins with --temperature-at.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(c.option) + " ", 0), 0u) << e.what();
        }
    }
    ASSERT_TRUE(zorbelin::i18n::SetLanguage("en"));
}

TEST(LabOptions, Render)
{
    const auto frames = Words({"crystal1", "--every", "5", "--out", "dir/", "--gif", "a.gif"});
    const RenderSettings r = ParseRender(frames);
    EXPECT_EQ(r.Out, std::nullopt);
    EXPECT_EQ(r.Frames, "dir/") << "a path ending in / is a folder of frames";
    EXPECT_EQ(r.Gif, "a.gif");
    EXPECT_EQ(r.DelayCentiseconds, 5) << "the window's pace: 100 ticks per second";
    // One tick per frame would be 1 centisecond by the pace above, but the derived delay does not
    // go below 2.
    EXPECT_EQ(ParseRender(Words({"crystal1", "--gif", "a.gif", "--every", "1"})).DelayCentiseconds,
              2);
    // A given --delay replaces the derived one: --every 1 alone gave 2.
    EXPECT_EQ(ParseRender(Words({"crystal1", "--gif", "a.gif", "--delay", "9"})).DelayCentiseconds,
              9);
    EXPECT_THROW(ParseRender(Words({"crystal1"})), UsageError) << "nothing to write";
    EXPECT_THROW(ParseRender(Words({"crystal1", "--gif", "a.gif", "--delay", "0"})), UsageError);
    // --every picks the frames; only the path's form or --frames makes a folder.
    const RenderSettings file =
        ParseRender(Words({"crystal1", "--every", "10", "--out", "final.png"}));
    EXPECT_EQ(file.Out, "final.png");
    EXPECT_EQ(file.Frames, std::nullopt);
    // "f" has no slash at its end; --frames alone makes it a folder.
    EXPECT_EQ(ParseRender(Words({"crystal1", "--frames", "f"})).Frames, "f");
    // measure and render take the noise clock of the seed unless told.
    EXPECT_EQ(ParseRender(Words({"crystal1", "--seed", "9", "--out", "a.png"})).Run.Clock,
              ClockSetting::Noise(9));
    EXPECT_EQ(ParseMeasure(Words({"brownian", "--seed", "4"})).Run.Clock, ClockSetting::Noise(4));
    // step:0:1 is the very value run defaults to, so the parser cannot tell from the value whether
    // a clock was given. Treating it as "not given" would put the noise clock of the seed in its
    // place.
    EXPECT_EQ(ParseMeasure(Words({"brownian", "--clock", "step:0:1"})).Run.Clock,
              ClockSetting::Step(0, 1));
}

TEST(LabOptions, SingleValuedOptionsOnceAndChangesWithinTheRun)
{
    struct Case {
        std::vector<std::string_view> args;
        const char* named;
    };
    // Repeating an option is refused even with the same value and in mixed spellings, as --ticks=3
    // --ticks 3 shows. In the last row --ticks is left out, so the final tick is 0 and a change at
    // tick 1 already comes too late.
    const Case cases[] = {
        {{"brownian", "--temperature", "3", "--temperature", "5"},
         "--temperature: given more than once"},
        {{"brownian", "--ticks=3", "--ticks", "3"}, "--ticks: given more than once"},
        {{"brownian", "--clock", "real", "--clock", "real"}, "--clock: given more than once"},
        {{"brownian", "--ticks", "300", "--temperature-at", "301:3"},
         "--temperature-at 301:3: tick 301 is after"},
        {{"brownian", "--temperature-at", "1:3"},
         "--temperature-at 1:3: tick 1 is after the last tick 0"},
    };
    for (const Case& c : cases) {
        try {
            ParseRun(c.args, "run");
            ADD_FAILURE() << "accepted: " << c.named;
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ParseRun(Words({"brownian", "--ticks", "300", "--temperature-at", "300:3"}), "run")
                  .Changes.size(),
              1u)
        << "the last tick itself is allowed";
    EXPECT_THROW(ParseBench(Words({"--repeat", "2", "--repeat", "3"})), UsageError);
    // The line is complete apart from its second --out, so the repetition is the only reason to
    // refuse it.
    EXPECT_THROW(
        ParsePlot(Words({"--in", "a", "--columns", "a", "--out", "x.png", "--out", "y.png"})),
        UsageError);
}

TEST(LabOptions, BenchAndPlot)
{
    // No model named means all four.
    const BenchSettings all = ParseBench({});
    EXPECT_EQ(all.Models.size(), 4u);
    EXPECT_FALSE(all.Draw);
    const BenchSettings some =
        ParseBench(Words({"crystal2", "brownian", "--draw", "--ticks", "3"}));
    // Models keep the order in which they were typed.
    EXPECT_EQ(some.Models, (std::vector<ModelKind>{ModelKind::Crystal2, ModelKind::Brownian}));
    EXPECT_TRUE(some.Draw);
    EXPECT_EQ(some.Ticks, 3u);
    // bench needs at least one tick, while run accepts 0 and even defaults to it.
    EXPECT_THROW(ParseBench(Words({"--ticks", "0"})), UsageError);
    // --draw is a flag and takes no value.
    EXPECT_THROW(ParseBench(Words({"--draw=1"})), UsageError);

    const PlotSettings p =
        ParsePlot(Words({"--in", "a.csv", "--in", "-", "--columns", "msd,msd_random_walk", "--out",
                         "c.png", "--title", "MSD"}));
    EXPECT_EQ(p.Inputs, (std::vector<std::string>{"a.csv", "-"}));
    EXPECT_EQ(p.Columns, (std::vector<std::string>{"msd", "msd_random_walk"}));
    EXPECT_EQ(p.Title, "MSD");
    // In order: no --in, no --columns, "-" given twice as input, no --out. A single "-" is
    // accepted above.
    for (const auto& bad :
         {Words({"--columns", "a", "--out", "c.png"}), Words({"--in", "a.csv", "--out", "c.png"}),
          Words({"--in", "-", "--in", "-", "--columns", "a", "--out", "c.png"}),
          Words({"--in", "a.csv", "--columns", "a"})})
        EXPECT_THROW(ParsePlot(bad), UsageError);
    // CLI11 splits the list and leaves out empty names; --columns may be repeated.
    EXPECT_EQ(ParsePlot(Words({"--in", "a.csv", "--columns", "a,,b,", "--columns", "c", "--out",
                               "c.png"}))
                  .Columns,
              (std::vector<std::string>{"a", "b", "c"}));
}

TEST(LabOptions, HelpDescribesEveryOption)
{
    const std::string general = GeneralHelp();
    const std::string run = CommandHelp("run");
    // The blank after --temperature keeps --temperature-at from satisfying the search for it.
    for (const char* option : {"--temperature ", "--temperature-at", "--lattice", "--ticks",
                               "--seed", "--clock", "--every"}) {
        EXPECT_NE(run.find(option), std::string::npos) << option;
        EXPECT_NE(general.find(option), std::string::npos) << option;
    }
    // The last two entries are not options but pieces of explanation that the general help must
    // contain.
    for (const char* option :
         {"--out",     "--gif",    "--delay",       "--draw",   "--repeat", "--in",
          "--columns", "--title",  "--runs",        "--hash",   "--frames", "--caption",
          "--x",       "--xlabel", "--ylabel",      "--label",  "--from",   "--to",
          "--window",  "--rdf",    "h (h + 1) / 3", "FNV-1a 64"})
        EXPECT_NE(general.find(option), std::string::npos) << option;
    // The columns of all models are expected in the one help text of measure.
    for (const char* column : {"msd_x", "msd_random_walk", "red_right", "blue_left",
                               "crossed_fraction", "entropy_max", "kinetic", "gyration_radius",
                               "nearest_neighbour", "at_wall", "psi6", "msd_window", "g(r)"})
        EXPECT_NE(CommandHelp("measure").find(column), std::string::npos) << column;
    // An unknown command gives an empty text instead of an exception.
    EXPECT_TRUE(CommandHelp("fly").empty());
}

} // namespace
