/*
 * Turns the words of a command line into checked settings for one of five commands, or into help
 * or version text. CommandTree registers the options with CLI11, and parsing fills the Words
 * structs while validators test each value on its own. The Finish functions then test what depends
 * on several options together and fill the settings. MODEL's validator stores the model in
 * RunWords::Kind, which the later checks of temperature and lattice read. A refused argument
 * leaves as a UsageError that carries a message for the command line and, where it differs, one
 * for the browser form.
 */
#include "LabOptions.h"

#include "DecimalText.h"
#include "SafeFile.h"
#include "Say.h"

#include "i18n/Tr.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>

#ifndef ZORBELIN_VERSION
// Has to be a string literal: VersionText joins it to its neighbours at compile time.
#define ZORBELIN_VERSION "unknown"
#endif

namespace zorbelin::lab {

namespace {

// With this as the limit, overflow is left to from_chars: 18446744073709551616 comes back as out
// of range and is refused.
constexpr std::uint64_t kU64Max = UINT64_MAX;

// The message names the option at fault; `inForm` tells the same beside the
// setting's field of the browser lab's form.
[[noreturn]] void Fail(std::string option, const std::string& text, std::string inForm = {})
{
    // UsageError takes the text first and the option second, the reverse of this helper. An empty
    // option means that no single option is at fault.
    throw UsageError(text, std::move(option), std::move(inForm));
}

// "brownian, diffusion, crystal1 or crystal2" in the chosen language.
std::string ModelList() { return Say("brownian, diffusion, crystal1 nebo crystal2"); }

// A string_view neither converts to std::string by itself nor joins one with +, hence this short
// form.
std::string Str(std::string_view s) { return std::string(s); }

// A file written as `kind` must say so by its extension (a device such as
// /dev/stdout has none and is written as it is).
void CheckExtension(std::string_view option, const std::string& path, std::string_view extension)
{
    // Compared in lower case, so Chart.PNG passes for ".png".
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::error_code ec;
    // The overload with an error code does not throw for a path that does not exist yet, the usual
    // case for an output.
    const auto status = std::filesystem::status(path, ec);
    // A wrong extension is accepted just for something that exists and is neither a regular file
    // nor a directory, such as a device or a pipe.
    if (ext == extension ||
        (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
         !std::filesystem::is_directory(status)))
        return;
    // The name for the message comes from the extension: ".png" loses its dot and becomes PNG.
    std::string kind(extension.substr(1));
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Fail(Str(option), Say("{1} {2}: zapisuje {3}; zadejte název končící na {4}",
                          {option, path, kind, extension}));
}

// Plain decimal digits only: no sign, no spaces, nothing after them.
std::optional<std::uint64_t> ParseUnsigned(std::string_view s, std::uint64_t max)
{
    // from_chars stops at the first character that is no digit, so the end pointer has to be
    // compared: "12x" reads 12 but is refused. Leading zeros pass, and "007" is 7. s.empty() is
    // tested before s.front(), which an empty view does not allow.
    std::uint64_t value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || s.front() < '0' || s.front() > '9' || r.ec != std::errc() ||
        r.ptr != s.data() + s.size() || value > max)
        return std::nullopt;
    return value;
}

// A whole number from min to max, in plain decimal digits (no sign, no
// spaces, no 0x); else the option's message, naming the value and what is
// allowed (in a form: `inForm`, or `allowed` when that names nothing of the
// command line). CLI11 converts the value once it has passed. max and the
// texts are asked when the value is checked: a temperature's depend on the
// model.
CLI::Validator Whole(std::string option, std::uint64_t min, std::function<std::uint64_t()> max,
                     std::function<std::string()> allowed,
                     std::function<std::string()> inForm = nullptr)
{
    // CLI11 takes an empty returned string as a pass. A refusal does not return at all, since Fail
    // throws. The lambda holds copies of its arguments because it runs long after this function
    // has returned, during parsing.
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            // Values below min are refused here, not in ParseUnsigned: --delay 0 parses as 0 and
            // then fails against the minimum 1.
            const auto v = ParseUnsigned(value, max());
            if (!v || *v < min)
                Fail(option, option + " " + value + ": " + allowed(),
                     inForm ? inForm() : allowed());
            return {};
        },
        "", "");
}
CLI::Validator Whole(std::string option, std::uint64_t min, std::uint64_t max,
                     std::string_view allowed, std::string_view inForm = {})
{
    // The lambdas keep views of the two texts, not copies, so callers must pass literals or
    // constants that outlive the validator. Say is called when a value is refused, not when the
    // option is defined.
    return Whole(
        std::move(option), min, [max] { return max; }, [allowed] { return Say(allowed); },
        [allowed, inForm] { return Say(inForm.empty() ? allowed : inForm); });
}

// The same digits on every platform: the browser's C++ library reads no
// floating-point numbers with from_chars.
std::optional<double> ParseReal(const std::string& text)
{
    // The whole text has to be used up: "2.5px" gives Length 3 against a size of 5 and is refused.
    // The isfinite test is needed because the reader accepts "inf" and "nan" as numbers.
    const auto r = ReadDecimal(text);
    if (!r || r->Length != text.size() || !std::isfinite(r->Value))
        return std::nullopt;
    return r->Value;
}

// A finite number such as 100 or 2.5.
CLI::Validator Finite(std::string option)
{
    // The number is read here just to test the text; CLI11 converts the text again into the
    // option's double.
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            if (!ParseReal(value))
                Fail(option, Say("{1} {2}: konečné číslo, např. 100 nebo 2.5", {option, value}));
            return {};
        },
        "", "");
}

// One of `words`; else the option's message.
CLI::Validator OneOf(std::string option, std::vector<std::string> words)
{
    // The match is exact, capitals included. words needs at least two entries for the sentence in
    // the message to read properly.
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            if (std::find(words.begin(), words.end(), value) == words.end()) {
                std::string head;
                // Joins all words but the last with commas: for cs, en, sk the head is "cs, en",
                // and the last word is added with "or" in the message's language.
                for (std::size_t i = 0; i + 1 < words.size(); ++i)
                    head += (i == 0 ? "" : ", ") + words[i];
                Fail(option, Say("{1} {2}: použijte {3}",
                                 {option, value, Say("{1} nebo {2}", {head, words.back()})}));
            }
            return {};
        },
        "", "");
}

// The limits in these texts are written out by hand and have to agree with the numbers passed to
// Whole: UINT64_MAX for ticks, UINT32_MAX for the seed.
constexpr std::string_view kTicksAllowed = "počet tiků je celé číslo od 0 do 18446744073709551615";
constexpr std::string_view kSeedAllowed = "semínko je celé číslo od 0 do 4294967295";
constexpr std::string_view kEveryAllowed =
    "K je celé číslo od 0 (jen snímek 0 a poslední tik) do 18446744073709551615";
// A form shows no letter K, so this variant names the quantity itself.
constexpr std::string_view kEveryInForm =
    "zadejte celý počet tiků od 0 (jen snímek 0 a poslední tik) do 18446744073709551615";
constexpr std::string_view kClockAllowed =
    "použijte step:START:STRIDE nebo noise:SEED, každé číslo "
    "od 0 do 18446744073709551615, nebo real";
// Tells the same as kClockAllowed with the placeholders translated, for a field that has no option
// name beside it.
constexpr std::string_view kClockInForm =
    "zadejte step:ZAČÁTEK:KROK, noise:SEMÍNKO nebo real, každé číslo "
    "od 0 do 18446744073709551615";

// The lower bound 1 is part of the sentence, so this suits just settings whose range begins at 1.
std::string Allows(std::string_view model, int max)
{
    return Say("{1} dovoluje celé číslo od 1 do {2}", {model, std::to_string(max)});
}
std::string TemperatureAllowed(const ModelInfo& m) { return Allows(m.Name, m.MaxTemperature); }

// Reflows an option's description to the help's width; a line starting
// with a space keeps its own layout.
std::string Wrap(std::string_view original, std::size_t width = 54)
{
    // "(default 1)" stays on one line.
    std::string kept(original);
    // The space after "default" is replaced by the byte \x01, which the splitting below does not
    // see as a gap. The length stays the same, so line widths are still counted right; the space
    // is put back at the end.
    for (std::size_t at = 0; (at = kept.find("default ", at)) != std::string::npos;)
        kept[at + 7] = '\x01', at += 8;
    const std::string_view text = kept;
    std::string out, line;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto end = text.find(' ', from);
        const std::string_view word = text.substr(from, end == text.npos ? text.npos : end - from);
        if (!word.empty()) {
            // The 1 is the space before the word: a line of 50 characters and a word of 4 make 55,
            // over the width of 54, so the word starts a new line. A word longer than the width
            // gets a line to itself, because an empty line is not broken.
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                out += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + Str(word);
        }
        if (end == text.npos)
            break;
        // Steps over a single space; a run of spaces yields empty words, which are skipped, so the
        // gaps collapse to one space.
        from = end + 1;
    }
    out += line;
    std::replace(out.begin(), out.end(), '\x01', ' ');
    return out;
}

// CLI11 keeps a reference to value and writes to it during parsing, so value must stay at its
// address for as long as app is used. The Words structs inside CommandTree see to that.
template <class T>
CLI::Option* AddOption(CLI::App& app, const std::string& name, T& value, std::string_view text)
{
    return app.add_option(name, value, Wrap(text));
}
CLI::Option* AddFlag(CLI::App& app, const std::string& name, bool& value, std::string_view text)
{
    return app.add_flag(name, value, Wrap(text));
}

// Every single-valued option: given twice is an error, not last-wins
// (Parse counts; CLI11 keeps the last for the conversion).
CLI::Option* Single(CLI::Option* option)
{
    // The policy is also the mark by which Parse recognises a single-valued option: there it looks
    // for TakeLast together with a count above 1. An option defined without Single is not covered
    // by that test.
    return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// A repeatable option: one value each time it is given.
CLI::Option* Each(CLI::Option* option) { return option->allow_extra_args(false); }

// --lang of every command; RunLab has read it before parsing
// (MessageLanguage), the parser checks it.
CLI::Option* AddLang(CLI::App& app, std::string& lang, std::string_view text)
{
    // Of the Finish functions just FinishPlot passes the parsed code on; for the other commands
    // this definition makes the parser accept the word and check it.
    return Single(AddOption(app, "--lang", lang, text))
        ->type_name("L")
        ->check(OneOf("--lang", {"cs", "en", "sk"}));
}
constexpr std::string_view kLangHelp = "the language of the messages: cs, en or sk (default en)";

// The words of the run options as given; checked once the model is known.
struct RunWords {
    // Text that is not given stays empty, which FinishRun uses to tell whether there was a
    // --clock.
    std::string Model, Clock, Lang, Csv;
    // The validators of temperature, lattice and temperature changes hold references to this
    // struct and read Kind when they run. It is empty until MODEL's validator has run, so each of
    // them needs an answer for an unknown model.
    std::optional<ModelKind> Kind; // of Model, once checked
    // CLI11 leaves a variable alone when its option is absent, so these initial values are the
    // defaults the help texts promise.
    std::int32_t Temperature = 1, Lattice = kDefaultLattice;
    std::uint64_t Ticks = 0, Every = 0;
    std::uint32_t Seed = 0;
    // Kept as text, because a change can be compared with --ticks and with the other changes just
    // after all options are read.
    std::vector<std::string> Changes;
    // The run command alone defines --hash; for measure and render this stays false.
    bool Hash = false;
};

// The table's dialect, for the commands that print CSV.
void DefineCsv(CLI::App& app, RunWords& w)
{
    Single(AddOption(app, "--csv-dialect", w.Csv,
                     "standard: commas between fields and decimal points "
                     "(default); czech: semicolons, decimal commas and a UTF-8 "
                     "byte-order mark, as a spreadsheet in a Czech locale opens "
                     "it on a double-click"))
        ->type_name("D")
        ->check(OneOf("--csv-dialect", {"standard", "czech"}));
}

constexpr const char* kModelHelp = R"(Models:
  brownian    10 green particles of 50 px in a random walk, field 833 x 505
  diffusion   500 particles of 15 px, red left and blue right of the divider
  crystal1    8 particles of 70 px under pair forces, field 840 x 540
  crystal2    180 particles of 15 px under pair forces, field 840 x 540,
              lattice setting 1 to 5
)";
// The highest temperature of any model: the limit while the model is unknown.
constexpr std::uint64_t kMaxTemperatureAny = 15;

// TICK:T of --temperature-at, T within the model's limits (any model's
// while it is unknown).
TemperatureChange TemperatureChangeOf(const std::string& change, std::optional<ModelKind> kind)
{
    // Splits at the first colon: "601:3" gives tick 601 and temperature 3. In "5:3:2" the right
    // side is "3:2", which is no plain number, so it is refused.
    const auto colon = change.find(':');
    const std::string_view text = change;
    // With a model whose limit is 10, "601:12" is refused; while the model is unknown it passes,
    // since 12 is not above 15.
    const std::uint64_t max = kind ? Info(*kind).MaxTemperature : kMaxTemperatureAny;
    const auto tick =
        colon == change.npos ? std::nullopt : ParseUnsigned(text.substr(0, colon), kU64Max);
    const auto t = colon == change.npos ? std::nullopt : ParseUnsigned(text.substr(colon + 1), max);
    // Tick 0 is the layout, before any step, so the first tick that can have a change before it is
    // 1.
    if (!tick || *tick == 0 || !t || *t == 0)
        Fail("--temperature-at",
             "--temperature-at " + change + ": " +
                 Say("použijte TICK:T, TICK tik od 1 do 18446744073709551615 a T teplotu od 1 "
                     "do {1} pro {2}",
                     {std::to_string(max), kind ? Info(*kind).Name : ModelList()}),
             Say("{1}: zadejte TIK:TEPLOTA, tik od 1 do 18446744073709551615 a teplotu od 1 do {2}",
                 {change, std::to_string(max)}));
    return {*tick, static_cast<std::int32_t>(*t)};
}

// A model's name, remembered for the checks that depend on the model.
CLI::Validator Model(std::optional<ModelKind>& kind)
{
    // kind is held by reference and has to outlive the validator. An unknown name leaves it empty
    // and throws, so a parse that gets past this point has a known model.
    return CLI::Validator(
        [&kind](std::string& name) -> std::string {
            kind = ModelByName(name);
            if (!kind)
                Fail({}, Say("{1}: neznámý model; použijte {2}", {name, ModelList()}));
            return {};
        },
        "", "");
}

// clockDefault is just the wording in the help. The actual choice is made by FinishRun's
// noiseByDefault, so the two must agree for each command: "step:0:1" with false for run, "noise:S"
// with true for measure and render.
void DefineRun(CLI::App& app, RunWords& w, std::string_view clockDefault)
{
    // First: CLI11 checks in the order of definition, and the limits of
    // the options below depend on the model.
    AddOption(app, "MODEL", w.Model, "brownian, diffusion, crystal1 or crystal2 (see Models below)")
        ->type_name("")
        ->check(Model(w.Kind));
    // The limit is read through w when the value is checked, not now, when no model is known yet.
    // Since checks follow the order of definition and not of the words, "--temperature 12
    // brownian" is held to brownian's limit although the model comes second.
    Single(
        AddOption(
            app, "--temperature", w.Temperature,
            "ScrollBar1, the temperature: 1 to 10 for brownian and diffusion, "
            "1 to 15 for crystal1 and crystal2 (default 1). In brownian and "
            "diffusion it is the random walk's half step h: each tick moves a "
            "particle by a whole number of pixels from -h to h on each axis. "
            "In the crystals the same walk is added to the motion under the pair forces, which it also weakens (they scale as 5 / h)."))
        ->type_name("T")
        ->check(Whole(
            "--temperature", 1,
            [&w] { return w.Kind ? Info(*w.Kind).MaxTemperature : kMaxTemperatureAny; },
            [&w] { return w.Kind ? TemperatureAllowed(Info(*w.Kind)) : std::string(); },
            [&w] {
                return Say(
                    "teplota je u tohoto modelu celé číslo od 1 do {1}",
                    {std::to_string(w.Kind ? Info(*w.Kind).MaxTemperature : kMaxTemperatureAny)});
            }));
    // Each makes the option take one value per use, so a MODEL that follows it is not swallowed as
    // another change. The validator throws its result away; FinishRun reads the text again once
    // --ticks is known.
    Each(AddOption(app, "--temperature-at", w.Changes,
                   "move ScrollBar1 to T just before tick TICK (1 to --ticks), as a "
                   "user does while the model runs; may be given several times "
                   "(default: none)"))
        ->type_name("TICK:T")
        ->check(CLI::Validator(
            [&w](std::string& change) -> std::string {
                (void)TemperatureChangeOf(change, w.Kind);
                return {};
            },
            "", ""));
    // Two checks run in the order they are added: first whether the model has a lattice at all,
    // then the range. So --lattice 9 with brownian is told that the model has no such setting, not
    // that 9 is too high.
    Single(AddOption(app, "--lattice", w.Lattice,
                     "ScrollBar2 of crystal2, the lattice setting 1 to 5 (default 2). "
                     "The window calls (L + 2) * 20 + 60 pixels (120 to 200) the lattice "
                     "constant; it is the distance at which the pair force of two "
                     "particles turns from repulsion to attraction (the force goes as "
                     "lattice / r^2 - 1 / r), not the spacing the particles settle at: "
                     "the attraction of all 180 particles, which falls off only as 1 / r, "
                     "adds up and presses neighbours to a measured distance of about 25 to 40 "
                     "px (nearest_neighbour)."))
        ->type_name("L")
        ->check(CLI::Validator(
            [&w](std::string&) -> std::string {
                // With no model known the question is left open here; FinishRun reports the
                // missing MODEL later.
                if (w.Kind && !Info(*w.Kind).HasLattice())
                    Fail("--lattice", Say("--lattice: {1} nemá nastavení mřížky; --lattice "
                                          "bere jen crystal2 (1 až 5)",
                                          {Info(*w.Kind).Name}));
                return {};
            },
            "", ""))
        ->check(Whole(
            "--lattice", kMinLattice, [] { return kMaxLattice; },
            [] { return Allows("crystal2", kMaxLattice); },
            [] {
                return Say("mřížka je celé číslo od {1} do {2}",
                           {std::to_string(kMinLattice), std::to_string(kMaxLattice)});
            }));
    // 0 is a valid count: the run then consists of the layout alone.
    Single(AddOption(app, "--ticks", w.Ticks,
                     "timer ticks to run after the layout, 0 or more (default 0); the "
                     "window runs 100 ticks per second"))
        ->type_name("N")
        ->check(Whole("--ticks", 0, kU64Max, kTicksAllowed));
    // The limit is that of the 32-bit variable, so a number that passes the check also fits when
    // CLI11 converts it.
    Single(AddOption(app, "--seed", w.Seed,
                     "RandSeed before the layout, 0 to 4294967295 (default 0, its state "
                     "when the program starts)"))
        ->type_name("S")
        ->check(Whole("--seed", 0, UINT32_MAX, kSeedAllowed));
    // Parsed here for its errors alone. The words are kept, and FinishRun parses them again into
    // the setting.
    Single(AddOption(app, "--clock", w.Clock,
                     "what ReseedFromClock reads before every random step: step:START:STRIDE, "
                     "noise:SEED or real, see Clocks below (default " +
                         Str(clockDefault) + ")"))
        ->type_name("C")
        ->check(CLI::Validator(
            [](std::string& clock) -> std::string {
                (void)ParseClock(clock);
                return {};
            },
            "", ""));
    // Two texts are passed because the one for the command line speaks of K, which a form does not
    // show.
    Single(AddOption(app, "--every", w.Every,
                     "print frame 0, every K-th tick and the final tick; 0 prints frame 0 "
                     "and the final tick only (default 0)"))
        ->type_name("K")
        ->check(Whole("--every", 0, kU64Max, kEveryAllowed, kEveryInForm));
    AddLang(app, w.Lang, kLangHelp);
}

// Ends without a newline, unlike the footers and the model list; SubHelp adds the blank line that
// follows it.
constexpr const char* kClocksHelp = R"(Clocks (--clock):
  step:START:STRIDE  the k-th reading (k = 0, 1, 2, ...) is START + k * STRIDE,
                     wrapping in 64 bits (each 0 to 18446744073709551615); the
                     walks then step in a regular pattern and barely move
  noise:SEED         random 64-bit readings drawn from SEED: a clock whose low
                     bits are unpredictable, as the window's are, yet repeatable
  real               the machine's own high-resolution counter. The window reads
                     it once a tick, every 10 ms; the lab runs the ticks back to
                     back, so successive readings lie close together and the
                     walks come out correlated: their MSD falls well below the
                     free walk's (often to half or less), by a different amount
                     at every run.)";

constexpr const char* kFrameNote =
    R"(Frame 0 is the layout the window shows when it opens: RandSeed := S, the old
particles erased at (0, 0), a new layout generated and drawn. Each tick is the
window's Timer1Timer step.)";

// The newline before the closing mark is stripped by CommandTree, as it is for every footer.
constexpr const char* kRunFooter = R"(Columns of the CSV:
  tick          the tick the frame shows (0: the layout before any tick)
  particle      the particle's number, 1 to N
  x, y          top-left corner of the particle's bounding square, pixels
  species       diffusion only: 1 blue (started right of the divider), 0 red
  vx, vy        crystal1 and crystal2: the model's velocity, pixels per time
                unit. Not the change of x and y per tick: a tick is a time
                step dt (0.00024 in crystal1, 0.0022 in crystal2), so the
                forces move a particle by vx dt + ax dt^2 / 2 pixels, cut to
                a whole number towards 0, and the thermal walk adds its own
                step of -h to h; a wall reverses vx or vy
  ax, ay        crystal1 and crystal2: acceleration, pixels per time unit^2
Velocities and accelerations are the model's 80-bit reals, printed with 21
significant digits (printf "%.21Lg").

The hash of --hash is FNV-1a 64 (offset basis 14695981039346656037, prime
1099511628211, over bytes) of the state after the final tick, particle by
particle from 1 to N: its x and y as 4-byte little-endian two's complement;
for diffusion its colour (0 red, 1 blue) the same way; for crystal1 and
crystal2 its VelX, VelY, AccX and AccY as the 10 bytes of their 80-bit
extended value, little-endian (the sign of zero included). It is printed as
"fnv1a64 " and 16 lowercase hexadecimal digits.
)";

// The formula for msd_random_walk can be checked by hand: with h = 1 the steps -1, 0 and 1 have
// the variance 2 / 3, which is h (h + 1) / 3, and after 300 ticks two axes give 2 * 300 * 2 / 3 =
// 400 px^2. These texts describe columns computed elsewhere and have to be changed together with
// them.
constexpr const char* kMeasureFooter = R"(Columns (the first is tick), by model:

brownian
  msd_x            mean over the particles of (x - x0)^2, where x0 is the
                   particle's x in frame 0; px^2
  msd_y            the same for y; px^2
  msd              msd_x + msd_y, the mean squared displacement; px^2
  msd_random_walk  what a free random walk gives after the same ticks; px^2.
                   The scroll bar's "temperature" is the walk's half step h
                   (pixels): each tick a particle moves by a whole number
                   from -h to h on each axis, all equally likely, so the MSD
                   grows per tick and axis by the variance of that step,
                   h (h + 1) / 3, and msd_random_walk = 2 t h (h + 1) / 3
                   after t ticks. This is Einstein's relation
                   <r^2> = 4 D t in two dimensions with the diffusion
                   coefficient D = h (h + 1) / 6 px^2 per tick: D grows with
                   T (T + 1), not in proportion to T. The walls push particles
                   back, so msd falls below it once particles reach them.
diffusion
  red_right        red discs whose centre column x + 7 lies right of the
                   divider column 423 (x + 7 > 423); a count
  blue_left        blue discs whose centre column lies on or left of it
                   (x + 7 <= 423); a count
  crossed_fraction (red_right + blue_left) / 500, the share of discs on the
                   other side of the divider: 0 in the sorted layout, about
                   0.5 when the colours are perfectly mixed
  entropy          mixing entropy of the two halves in units of Boltzmann's
                   constant k: S = -sum over the halves of n (p ln p + q ln q),
                   n the discs in the half, p its share of red, q = 1 - p
  entropy_max      the same formula for a perfectly mixed layout with the same
                   numbers of red and blue discs: -500 (P ln P + Q ln Q), P the
                   share of red overall; in units of k
crystal1, crystal2
  kinetic          mean of (vx^2 + vy^2) / 2 over the particles, unit mass;
                   (px per time unit)^2. Not a thermometer: the model's
                   velocities include the huge pair forces of particles
                   pressed together, so it jumps by orders of magnitude (to
                   10^7 and more) from frame to frame and does not rise
                   steadily with the temperature.
  gyration_radius  radius of gyration of the particle centres: the root of the
                   mean squared distance from their centroid; px
  nearest_neighbour  mean over the particles of the distance from its centre
                   to the nearest other centre; px. Discs may overlap in this
                   model, and do in the hot gas, so the gas can read less than
                   the solid: it tells how close the closest pairs come, not
                   how dense the cloud is
  at_wall          particles touching a wall: x = 1, x = FieldWidth - size,
                   y = 1 or y = FieldHeight - size; a count
  psi6             bond-orientational order: |sum of exp(6 i theta)| / B over
                   the B bonds, a bond joining a particle to every other
                   particle closer than 1.3 times its own nearest neighbour
                   distance, theta the bond's angle. 1 for a hexagonal
                   crystal, 0 for a square lattice, small (about 1 / sqrt B)
                   in a liquid or a gas; one crystal grain in the field
                   reads near 1, several grains turned against each other
                   read lower
  msd_window       mean squared displacement of the particles over the last
                   W ticks (--window): mean of |r(t) - r(t - W)|^2 over the
                   particles, px^2 (over the ticks so far while t < W). Small
                   in a solid, large in a liquid and a gas; in the solid it
                   still grows with W: its particles slowly rearrange
With --rdf, measure prints the radial distribution function g(r) of the final
frame instead (crystal1 and crystal2): columns r (px, the middle of a 1-px
shell) and g, the number of centres at distance r to r + 1 from a centre,
divided by what a uniform layout of the same density gives:
g(r) = A * count(r) / (N (N - 1) * pi * ((r + 1)^2 - r^2)), A the field's
area, count over ordered pairs; up to 300 px. No correction for the walls, so
g falls below 1 at large r.
Numbers are written in the shortest decimal form that reads back exactly.
)";

constexpr const char* kRenderFooter =
    R"(The pictures are the window's drawing surface, pixel for pixel what its
field shows (833 x 505 or 840 x 540, white at first, every erase and draw of
the layout and of each tick). Every file is written to a temporary beside it
and renamed over the target only when complete; a failure or Ctrl-C leaves
the old file as it was.
)";

// bench has no options for temperature, lattice, seed or clock, so the fixed values are told here.
constexpr const char* kBenchFooter =
    R"(Each model runs once: its layout, the warm-up untimed, then the repetitions
one after the other, each timed on its own; each figure is the median of the
repetitions. Runs at temperature 1, lattice setting 2, seed 0, clock step:0:1.
)";

constexpr const char* kPlotFooter =
    R"(The chart is 1000 x 600 pixels, for a projector: axis titles with units (px^2
for MSD columns; time in ticks and, on a second scale, in seconds at the
window's 100 ticks per second), headroom above the highest line, each series
in its own colour and line style. The theory columns msd_random_walk and
entropy_max are drawn dashed in the colour of the measured column they belong
to. Columns of two units get an axis each, the second on the right (more
than two units are refused). --x x with --columns y draws a particle's path as
the field shows it: y down, a pixel the same length either way. A CSV may
start with a UTF-8 byte-order mark; it uses either dialect of --csv-dialect
(commas between fields and decimal points, or semicolons and decimal commas)
throughout, and has at least one row, every value finite; plot draws
measure's tables (a row per frame), not run's (a row per particle).
)";

struct MeasureWords {
    // Holding the run's words as a member lets DefineRun and FinishRun serve run, measure and
    // render alike.
    RunWords Run;
    int Runs = 1;
    // 0 stands for "not given": the option itself accepts 1 to 1024, so a user cannot ask for 0.
    unsigned Threads = 0;
    std::uint64_t Window = 100;
    bool Rdf = false;
};
struct RenderWords {
    RunWords Run;
    std::string Out, Frames, Gif;
    int Delay = 0;
    bool Caption = false;
    // The options belong to the CLI::App; these pointers are set by DefineRender. FinishRender
    // asks them for count(), because an empty path given by mistake and no path at all leave the
    // same empty string.
    CLI::Option *OutOption = nullptr, *FramesOption = nullptr, *GifOption = nullptr,
                *DelayOption = nullptr;
};
// Has no RunWords: of the options of a run, bench shares the model names, a tick count and --lang.
struct BenchWords {
    std::vector<std::string> Models;
    std::uint64_t Ticks = 100, Warmup = 1000;
    int Repeat = 5;
    std::string Lang;
    bool Draw = false;
};
struct PlotWords {
    std::vector<std::string> Inputs, Labels, Columns;
    std::string Out, Title, X, XLabel, YLabel, Lang;
    // 0 is a legitimate bound for the x axis, so the value cannot show whether the option was
    // given; the option pointers below tell.
    double From = 0, To = 0;
    bool LogY = false;
    CLI::Option *ColumnsOption = nullptr, *OutOption = nullptr, *XOption = nullptr,
                *FromOption = nullptr, *ToOption = nullptr;
};

// Builds on DefineRun, which puts MODEL first, so the checks added here also run once the model is
// known. Whether --window and --rdf suit the model is decided in FinishMeasure.
void DefineMeasure(CLI::App& app, MeasureWords& w)
{
    DefineRun(app, w.Run, "noise:S, S the --seed");
    Single(AddOption(app, "--runs", w.Runs,
                     "repeat the run R times, with seeds S, S + 1, ..., S + R - 1 (and "
                     "noise:N, noise:N + 1, ... for a noise clock), and print the mean of "
                     "every column over the runs (default 1)"))
        ->type_name("R")
        ->check(Whole("--runs", 1, 100000, "počet běhů je celé číslo od 1 do 100000"));
    Single(AddOption(app, "--threads", w.Threads,
                     "runs computed at once, 1 to 1024 (default: one per processor core); "
                     "the output is the same for every count"))
        ->type_name("N")
        ->check(Whole("--threads", 1, 1024, "počet vláken je celé číslo od 1 do 1024"));
    Single(AddOption(app, "--window", w.Window,
                     "ticks of the crystals' msd_window, 1 to 1000000 (default 100)"))
        ->type_name("W")
        ->check(Whole("--window", 1, 1000000, "okno je celý počet tiků od 1 do 1000000"));
    // Without the override a flag takes no value: --rdf=false is an error, which WrongValueCount
    // puts into words, and not a way to switch the flag off.
    AddFlag(app, "--rdf", w.Rdf, "print g(r) of the final frame instead (crystal1, crystal2)")
        ->disable_flag_override();
    DefineCsv(app, w.Run);
}

void DefineRender(CLI::App& app, RenderWords& w)
{
    DefineRun(app, w.Run, "noise:S, S the --seed");
    // Each call in the chain returns the same option, so the pointer kept at the end is the one
    // Single was given.
    w.OutOption =
        Single(AddOption(app, "--out", w.Out,
                         "the surface after the final tick, as PNG; a PATH ending in / is a "
                         "folder of frames as with --frames"))
            ->type_name("FILE.png");
    w.FramesOption =
        Single(AddOption(app, "--frames", w.Frames,
                         "one PNG per printed frame, DIR/frame-TTTTTT.png with TTTTTT the "
                         "tick (six or more digits); the folder is made if missing"))
            ->type_name("DIR");
    w.GifOption =
        Single(AddOption(app, "--gif", w.Gif, "an animated GIF of the printed frames, looping"))
            ->type_name("FILE.gif");
    // The default depends on --every, which may come later on the line, so FinishRender works it
    // out. The 0 in w.Delay is not used as a delay.
    w.DelayOption =
        Single(AddOption(app, "--delay", w.Delay,
                         "GIF frame delay in hundredths of a second, 1 to 65535 (default: K, "
                         "the window's pace of 100 ticks per second, at least 2; 100 without "
                         "--every)"))
            ->type_name("CS")
            ->check(
                Whole("--delay", 1, 65535, "prodleva je celý počet setin sekundy od 1 do 65535"));
    AddFlag(app, "--caption", w.Caption,
            "a caption on every picture: tick, seconds at 100 ticks per "
            "second, temperature and (crystal2) lattice setting, in the words of --lang")
        ->disable_flag_override();
}

void DefineBench(CLI::App& app, BenchWords& w)
{
    // The variable is a vector, so this positional takes any number of model names, where run,
    // measure and render take one.
    AddOption(app, "MODEL", w.Models, "the models to time (default: all four)")
        ->type_name("")
        ->check(CLI::Validator(
            [](std::string& name) -> std::string {
                // bench needs the check but not the result: the kind is dropped here, and
                // FinishBench looks each name up again. The reference to this local is good
                // because the validator is called at once.
                std::optional<ModelKind> kind;
                return Model(kind)(name);
            },
            "", ""));
    Single(
        AddOption(app, "--ticks", w.Ticks, "ticks per repetition, 1 to 4294967295 (default 100)"))
        ->type_name("N")
        ->check(Whole("--ticks", 1, UINT32_MAX, "počet tiků je celé číslo od 1 do 4294967295"));
    // Unlike --ticks this may be 0, which times the fresh layout straight away.
    Single(AddOption(app, "--warmup", w.Warmup,
                     "untimed ticks after the layout, 0 to 4294967295 (default 1000): the "
                     "first ticks of a fresh random layout are slower than the steady state"))
        ->type_name("W")
        ->check(Whole("--warmup", 0, UINT32_MAX, "zahřátí je celý počet tiků od 0 do 4294967295"));
    Single(AddOption(app, "--repeat", w.Repeat, "repetitions, 1 to 1000 (default 5)"))
        ->type_name("R")
        ->check(Whole("--repeat", 1, 1000, "počet opakování je celé číslo od 1 do 1000"));
    AddFlag(app, "--draw", w.Draw, "also time the step with its drawing (default: step only)")
        ->disable_flag_override();
    AddLang(app, w.Lang, kLangHelp);
}

void DefinePlot(CLI::App& app, PlotWords& w)
{
    // "Required" is not told to CLI11, for this option or for --columns and --out; FinishPlot
    // tests all three and words the message itself.
    Each(AddOption(app, "--in", w.Inputs,
                   "the CSV; - reads standard input (required). Give --in more than "
                   "once to draw the columns of several CSVs in one chart; the legend "
                   "then adds each file's name"))
        ->type_name("FILE.csv");
    // The delimiter splits "msd,psi6" into two columns, and a second --columns adds to the list.
    w.ColumnsOption = Each(AddOption(app, "--columns", w.Columns,
                                     "the columns to draw, by their header names (required)"))
                          ->type_name("a,b")
                          ->delimiter(',');
    w.OutOption = Single(AddOption(app, "--out", w.Out,
                                   "the chart, 1000 x 600 pixels (required); a FILE ending in "
                                   ".json gets the chart's layout, which the browser edition "
                                   "paints, instead"))
                      ->type_name("FILE.png");
    Single(AddOption(app, "--title", w.Title, "a title above the chart (default: none)"))
        ->type_name("T");
    w.XOption =
        Single(AddOption(app, "--x", w.X,
                         "the column on the x axis (default tick), e.g. x for a "
                         "trajectory from run, or the temperature column of a CSV of your own "
                         "for a slope against temperature"))
            ->type_name("COLUMN");
    Single(AddOption(app, "--xlabel", w.XLabel, "the x axis title (default: from --x, with units)"))
        ->type_name("TEXT");
    Single(
        AddOption(app, "--ylabel", w.YLabel, "the y axis title (default: the columns, with units)"))
        ->type_name("TEXT");
    // No delimiter here, so a legend name may contain a comma; a further label needs a further
    // --label.
    Each(AddOption(app, "--label", w.Labels,
                   "the legend name of the next series, in the order of --columns "
                   "(and of --in); may be given once per series (default: the column)"))
        ->type_name("TEXT");
    w.FromOption = Single(AddOption(app, "--from", w.From,
                                    "draw rows with x from this value on (default: all)"))
                       ->type_name("X")
                       ->check(Finite("--from"));
    w.ToOption =
        Single(AddOption(app, "--to", w.To, "draw rows with x up to this value (default: all)"))
            ->type_name("X")
            ->check(Finite("--to"));
    AddFlag(app, "--log-y", w.LogY,
            "y axes in powers of ten (values of 0 and below are left out); for a quantity "
            "that changes by orders of magnitude, such as kinetic")
        ->disable_flag_override();
    // Leaving the option out is not the same as "en" here: the empty string tells FinishPlot to
    // leave the chart's language unset.
    AddLang(app, w.Lang,
            "the language of the messages and of the chart's own words (axis titles, units, "
            "legend notes): cs, en or sk (default: English messages, a Czech chart)");
}

// An empty command gives the plain program name. That form serves as the top of the tree, under
// which CommandTree hangs the commands.
std::unique_ptr<CLI::App> NewApp(std::string_view command, std::string description)
{
    auto app = std::make_unique<CLI::App>(
        std::move(description), "zorbelin-lab" + (command.empty() ? "" : " " + Str(command)));
    app->get_formatter()->column_width(24);
    app->get_formatter()->label("OPTIONS", "options");
    app->get_formatter()->label("Options", "Options");
    app->get_formatter()->label("Positionals", "Arguments");
    app->set_help_flag("-h,--help", "print this help and exit");
    return app;
}

// The descriptions go to CLI11 without passing through Wrap, so their line breaks are set by hand.
constexpr const char* kRunDescription =
    "Runs a model without its window and prints the particles as CSV on\n"
    "standard output: a header line, then one row per particle (1 to N, in\n"
    "order) of every printed frame.";
constexpr const char* kMeasureDescription =
    "Runs a model like run and prints one CSV row per printed frame with\n"
    "quantities for a lesson. Unlike run it uses the noise clock of --seed by\n"
    "default, so that the walks move as they do in the window.";
constexpr const char* kRenderDescription =
    "Runs a model like run (with the noise clock of --seed by default) and\n"
    "writes the window's picture as PNG, PNG frames or an animated GIF.";
constexpr const char* kBenchDescription =
    "Times each model's tick and prints a table with a row per model: ticks\n"
    "per second of the step alone, and with --draw also of the step drawing on\n"
    "the window's surface.";
constexpr const char* kPlotDescription =
    "Draws CSV columns (from measure) as a line chart with a legend.";

// The option a word names ("--ticks" of "--ticks=5"), if `app` has it.
const CLI::Option* OptionOf(const CLI::App& app, std::string_view word)
{
    if (!word.starts_with("--"))
        return nullptr;
    // Without "=" find returns npos and substr takes the whole word. The no-throw lookup matters
    // because the words tried here include values and the command's own name.
    return app.get_option_no_throw(Str(word.substr(0, word.find('='))));
}

// CLI11 has found too few or too many values for an option: which, from the
// words as given.
[[noreturn]] void WrongValueCount(const CLI::App& app, const std::vector<std::string>& words,
                                  const std::string& see)
{
    // Looks for the first option in the order given that could be at fault. In "--ticks --seed 5"
    // the word after --ticks is itself an option, so --ticks is reported as lacking its value.
    // Words that name no option are passed over.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const CLI::Option* option = OptionOf(app, words[i]);
        if (!option)
            continue;
        const std::string name = option->get_name();
        // CLI11 gives a flag an expected maximum of 0 values.
        const bool flag = option->get_expected_max() == 0;
        if (flag && words[i].find('=') != std::string::npos)
            Fail(name, Say("{1}: nebere hodnotu", {name}) + see);
        // "--ticks=5" carries its value inside the word, so the next word says nothing about it.
        const bool valued = words[i].find('=') != std::string::npos;
        if (!flag && !valued &&
            (i + 1 == words.size() || OptionOf(app, words[i + 1]) || words[i + 1] == "--"))
            Fail(name, Say("{1}: chybí hodnota", {name}) + see);
    }
    // Reached when no option fits either pattern; the last word is then the best guess, and an
    // empty line has none to name.
    Fail({}, Say("{1}: chybí hodnota", {words.empty() ? "" : words.back()}) + see);
}

// One line for a CLI11 error in a command's arguments.
[[noreturn]] void Explain(const CLI::ParseError& e, const CLI::App& app,
                          const std::vector<std::string>& given)
{
    const std::string command = app.get_name();
    const std::string see = Say("; viz zorbelin-lab {1} --help", {command});
    // CLI11 tells its errors apart by class, so the type picks the message. Words left over come
    // first, then a wrong number of values, and the rest keep CLI11's own text.
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const auto extras = app.remaining();
        // An unknown option is looked for before a surplus word because it usually causes one:
        // "run brownian --foo 5" leaves both --foo and 5, and --foo is the mistake. A lone "-"
        // counts as a word.
        const auto option = std::find_if(extras.begin(), extras.end(), [](const std::string& a) {
            return a.size() > 1 && a[0] == '-';
        });
        if (option != extras.end())
            Fail({}, Say("{1}: neznámá volba příkazu {2}",
                         {option->substr(0, option->find('=')), command}) +
                         see);
        const std::string word = extras.empty() ? "" : extras.front();
        // plot has no positional argument, so any extra word is wrong; in the other case the extra
        // word is taken for a second model.
        if (command == "plot")
            Fail({}, Say("{1}: plot nebere MODEL ani jiné slovo; použijte --in, --columns, --out",
                         {word}) +
                         see);
        Fail({}, Say("{1}: jen jeden MODEL; použijte {2}", {word, ModelList()}) + see);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
        WrongValueCount(app, given, see);
    std::string text = e.what();
    // The message must stay on one line, as every error of the program does.
    std::replace(text.begin(), text.end(), '\n', ' ');
    Fail({}, command + ": " + text + see);
}

// The command CLI11 has chosen, if any.
CLI::App* Chosen(const CLI::App& top)
{
    // At most one command can be chosen, because CommandTree asks CLI11 for 0 to 1 of them, so the
    // first is the one.
    const auto chosen = top.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

// Parses a whole command line with `top`, whose subcommands are the
// commands. Values are checked by the options' validators, whose messages
// are ours; CLI11's own errors are told apart by their types. Returns the
// command, or null when none is named (a bare --version).
CLI::App* Parse(CLI::App& top, std::span<const std::string_view> args, const std::string& commands)
{
    // The words are kept in their own order as well, since WrongValueCount looks at what follows
    // an option.
    const std::vector<std::string> given(args.begin(), args.end());
    std::vector<std::string> words(given.rbegin(), given.rend()); // CLI11 takes them reversed
    try {
        top.parse(words);
    } catch (const CLI::CallForHelp&) {
        // A call for help is itself a ParseError in CLI11, so it has to be caught before the
        // general handler; ParseCommandLine answers it with a help text.
        throw;
    } catch (const CLI::ParseError& e) {
        CLI::App* chosen = Chosen(top);
        if (!chosen) {
            // No command was recognised, so the first word left over is what stood in its place;
            // it is reported with the list of commands.
            const auto extras = top.remaining();
            if (extras.empty())
                Fail({}, Str(e.what()));
            Fail({}, Say("{1}: neznámý příkaz; {2}", {extras.front(), commands}));
        }
        Explain(e, *chosen, given);
    }
    CLI::App* chosen = Chosen(top);
    if (!chosen)
        return nullptr;
    // Comes after a successful parse, because TakeLast lets CLI11 accept the repetition without a
    // word. Flags have an expected maximum of 0 and are left out, and so are the options made with
    // Each, which may be repeated.
    const std::string see = Say("; viz zorbelin-lab {1} --help", {chosen->get_name()});
    // A single-valued option given twice.
    for (const CLI::Option* option : chosen->get_options())
        if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeLast &&
            option->get_expected_max() > 0 && option->count() > 1)
            Fail(option->get_name(),
                 Say("{1}: zadána víckrát; zadejte ji jednou", {option->get_name()}) + see);
    return chosen;
}

// Common to run, measure and render. Requires words already parsed by app; app itself is asked
// just whether it has --csv-dialect and whether that was given.
RunSettings FinishRun(const RunWords& w, const CLI::App& app, std::string_view command,
                      bool noiseByDefault)
{
    RunSettings s;
    // MODEL is not marked as required, so its absence gets as far as here. Everything below may
    // then rely on the kind.
    if (!w.Kind)
        Fail({}, Say("{1}: chybí MODEL; použijte {2}", {command, ModelList()}));
    s.Model = *w.Kind;
    s.Ticks = w.Ticks;
    s.Seed = w.Seed;
    s.Every = w.Every;
    // A clock given in words wins. Otherwise measure and render draw noise from the seed, which is
    // why s.Seed is set first, and run keeps the clock that RunSettings starts with.
    if (!w.Clock.empty())
        s.Clock = ParseClock(w.Clock);
    else if (noiseByDefault)
        s.Clock = ClockSetting::Noise(s.Seed);
    s.Temperature = w.Temperature;
    for (const std::string& change : w.Changes) {
        // The second reading of the same text, now with the model certain, so its own temperature
        // limit holds.
        const TemperatureChange c = TemperatureChangeOf(change, w.Kind);
        // A change after the end would have no effect: 601:3 with --ticks 500 is refused. A change
        // at the final tick itself is allowed.
        if (c.Tick > s.Ticks)
            Fail("--temperature-at",
                 Say("--temperature-at {1}: tik {2} je až po posledním tiku {3} (--ticks)",
                     {change, std::to_string(c.Tick), std::to_string(s.Ticks)}),
                 Say("{1}: tik {2} je až po posledním tiku měření ({3})",
                     {change, std::to_string(c.Tick), std::to_string(s.Ticks)}));
        // s.Changes is not sorted yet, so all earlier entries are compared. Two temperatures for
        // one tick would leave it open which one holds.
        for (const TemperatureChange& before : s.Changes)
            if (before.Tick == c.Tick)
                Fail("--temperature-at",
                     Say("--temperature-at {1}: tik {2} už je zadán (--temperature-at {2}:{3}); "
                         "zadejte každý tik jednou",
                         {change, std::to_string(c.Tick), std::to_string(before.Temperature)}),
                     Say("{1}: tik {2} už je zadán ({2}:{3}); zadejte každý tik jednou",
                         {change, std::to_string(c.Tick), std::to_string(before.Temperature)}));
        s.Changes.push_back(c);
    }
    // The order on the command line does not matter: 1501:3 followed by 601:2 becomes 601, 1501.
    // No two ticks are equal by now.
    std::stable_sort(
        s.Changes.begin(), s.Changes.end(),
        [](const TemperatureChange& a, const TemperatureChange& b) { return a.Tick < b.Tick; });
    s.Lattice = w.Lattice;
    s.Hash = w.Hash;
    // render has no such option, so the lookup may return null. The count is asked because a
    // dialect given together with --hash is an error, even when it is the default one.
    if (const CLI::Option* csv = app.get_option_no_throw("--csv-dialect");
        csv && csv->count() > 0) {
        // The option's check lets through two words, so whatever is not "czech" is "standard".
        s.Csv = w.Csv == "czech" ? CsvDialect::Czech : CsvDialect::Standard;
        if (s.Hash)
            Fail("--csv-dialect",
                 Say("--csv-dialect: --hash nevypisuje CSV; vynechte --csv-dialect"));
    }
    return s;
}

constexpr const char* kGeneralExamples = R"(Examples:
  zorbelin-lab run brownian --ticks 100 --every 10 > brownian.csv
  zorbelin-lab measure brownian --temperature 8 --ticks 300 --runs 50 > msd.csv
  zorbelin-lab plot --in msd.csv --columns msd,msd_random_walk --out msd.png
  zorbelin-lab render crystal2 --temperature-at 601:3 --ticks 1400 --gif m.gif
  zorbelin-lab bench crystal2
)";

// Each command's examples, by its name.
std::string_view Examples(std::string_view command)
{
    struct Entry {
        std::string_view Command, Text;
    };
    // The returned views point into these literals, so they stay valid after the call. A new
    // command needs its entry here, or its help ends without examples.
    static constexpr Entry kExamples[] = {
        {"run", R"(Examples:
  zorbelin-lab run brownian --ticks 100 --every 10 > brownian.csv
  zorbelin-lab run crystal2 --ticks 500 --clock noise:1 --hash
)"},
        {"measure", R"(Examples:
  zorbelin-lab measure brownian --temperature 5 --ticks 300 --runs 50
  zorbelin-lab measure diffusion --temperature 3 --ticks 8000 --every 200
  zorbelin-lab measure crystal2 --temperature-at 1501:3 --ticks 3000 --every 50
  zorbelin-lab measure crystal2 --ticks 1500 --rdf
  zorbelin-lab measure brownian --ticks 300 --csv-dialect czech > msd.csv
)"},
        {"render", R"(Examples:
  zorbelin-lab render diffusion --temperature 5 --ticks 500 --out diffusion.png
  zorbelin-lab render crystal1 --ticks 300 --every 10 --frames frames
  zorbelin-lab render crystal2 --ticks 400 --every 5 --caption --gif c2.gif
)"},
        {"bench", R"(Examples:
  zorbelin-lab bench
  zorbelin-lab bench crystal2 --ticks 1000 --draw
)"},
        {"plot", R"(Examples:
  zorbelin-lab plot --in msd.csv --columns msd,msd_random_walk --out msd.png
  zorbelin-lab plot --in c2.csv --columns msd_window,psi6 --lang en --out c2.png
)"},
    };
    for (const Entry& e : kExamples)
        if (e.Command == command)
            return e.Text;
    return {};
}

// The command line: the five commands and help as CLI11 subcommands, for
// parsing and for the help texts.
struct CommandTree {
    // CLI11 holds references to the words below, and their validators to Run.Kind and its like, so
    // a tree must stay where it was built: use it in place and do not move it.
    std::unique_ptr<CLI::App> Top = NewApp("", "");
    CLI::App* Help = nullptr;
    std::vector<std::string> HelpWords; // help COMMAND
    bool Version = false;
    RunWords Run;
    MeasureWords Measure;
    RenderWords Render;
    BenchWords Bench;
    PlotWords Plot;
    // The Finish functions use fixed positions: 0 run, 1 measure, 2 render, 3 bench, 4 plot. help
    // is kept apart and so does not appear in the loops over the commands.
    CLI::App* Commands[5] = {};

    CommandTree()
    {
        // Zero commands are allowed so that a bare --version parses and ParseCommandLine can word
        // the message for a missing command.
        Top->require_subcommand(0, 1);
        Top->add_flag("--version", Version, "print the version and exit");
        // Gives each command the same column width and help flag, and cuts the newlines a raw
        // string ends with, so that SubHelp alone decides the spacing after the footer.
        auto add = [&](const char* name, const char* description, const char* footer) {
            CLI::App* sub = Top->add_subcommand(name, description);
            sub->get_formatter()->column_width(24);
            sub->set_help_flag("-h,--help", "print this help and exit");
            std::string text = footer;
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            sub->footer(text);
            return sub;
        };
        Commands[0] = add("run", kRunDescription, kRunFooter);
        // Options bind to this tree's own Run; measure and render have a separate RunWords each,
        // so the commands do not share values.
        DefineRun(*Commands[0], Run, "step:0:1");
        AddFlag(*Commands[0], "--hash", Run.Hash,
                "print one hash line of the state after the final tick "
                "instead of the rows, to compare a run across machines")
            ->disable_flag_override();
        DefineCsv(*Commands[0], Run);
        Commands[1] = add("measure", kMeasureDescription, kMeasureFooter);
        DefineMeasure(*Commands[1], Measure);
        Commands[2] = add("render", kRenderDescription, kRenderFooter);
        DefineRender(*Commands[2], Render);
        Commands[3] = add("bench", kBenchDescription, kBenchFooter);
        DefineBench(*Commands[3], Bench);
        Commands[4] = add("plot", kPlotDescription, kPlotFooter);
        DefinePlot(*Commands[4], Plot);
        // A vector takes more than the one word that makes sense, so that ParseCommandLine can
        // refuse the surplus in its own words.
        Help = Top->add_subcommand("help", "the help of one command, as COMMAND --help");
        Help->add_option("COMMAND", HelpWords);
    }

    // Returns null for an unknown name and for "help", which is not in Commands.
    CLI::App* Command(std::string_view name) const
    {
        for (CLI::App* sub : Commands)
            if (sub->get_name() == name)
                return sub;
        return nullptr;
    }

    // One command's arguments (as ParseMeasure and the like take them).
    CLI::App* Parse(std::string_view command, std::span<const std::string_view> args)
    {
        // Puts the command's name in front, so that arguments of one command go through the same
        // parser as a whole command line. The list of commands is left empty because the name is
        // one of the tree's own and gets no message about an unknown command.
        std::vector<std::string_view> all{command};
        all.insert(all.end(), args.begin(), args.end());
        return lab::Parse(*Top, all, {});
    }
};

// Builds the text in order: CLI11's help with the footer, then for the commands that run a model
// the clocks and the note on frame 0, then the models except for plot, then the examples.
std::string SubHelp(CLI::App& sub)
{
    std::string text = sub.help("zorbelin-lab");
    // A blank line between the description and the usage.
    if (const auto usage = text.find("Usage:"); usage != std::string::npos && usage > 0)
        text.insert(usage, "\n");
    const std::string name = sub.get_name();
    if (name == "run" || name == "measure" || name == "render")
        text += "\n" + Str(kClocksHelp) + "\n\n" + kFrameNote + "\n";
    if (name != "plot")
        text += "\n" + Str(kModelHelp);
    text += "\n" + Str(Examples(name));
    return text;
}

} // namespace

std::string VersionText() { return "zorbelin-lab " ZORBELIN_VERSION "\n"; }

// Works on the raw words, before any parsing, so that errors found by the parser can already be
// told in the chosen language. The last known code wins: "--lang en --lang=cs" gives cs. An
// unknown code is passed over here and refused by the parser later. The result may point into
// args, which must live as long as it is used.
std::string_view MessageLanguage(std::span<const std::string_view> args)
{
    std::string_view chosen = "en";
    // Stops at "--", after which words are no longer options.
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        std::string_view code;
        if (args[i] == "--lang" && i + 1 < args.size())
            code = args[i + 1];
        else if (args[i].starts_with("--lang="))
            code = args[i].substr(7);
        const auto languages = i18n::Languages();
        if (std::find(languages.begin(), languages.end(), code) != languages.end())
            chosen = code;
    }
    return chosen;
}

// Also serves as the validator of --clock, so the text is usually parsed twice. The prefixes are
// compared exactly, and each number must be plain digits that fit in 64 bits.
ClockSetting ParseClock(std::string_view text)
{
    if (text == "real")
        return ClockSetting::Real();
    // Does not return, since Fail throws; the lines after each call to bad rely on that when they
    // use the values.
    const auto bad = [&] {
        Fail("--clock", "--clock " + Str(text) + ": " + Say(kClockAllowed), Say(kClockInForm));
    };
    constexpr std::string_view noise = "noise:";
    // substr from 0 accepts a text shorter than the prefix, which then just compares unequal.
    if (text.substr(0, noise.size()) == noise) {
        const auto seed = ParseUnsigned(text.substr(noise.size()), kU64Max);
        if (!seed)
            bad();
        return ClockSetting::Noise(*seed);
    }
    constexpr std::string_view prefix = "step:";
    if (text.substr(0, prefix.size()) != prefix)
        bad();
    // "step:0:1" leaves "0:1", split at its first colon into start 0 and stride 1. "step:5" has no
    // second colon, and in "step:1:2:3" the stride would be "2:3"; both are refused.
    const std::string_view rest = text.substr(prefix.size());
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos)
        bad();
    const auto start = ParseUnsigned(rest.substr(0, colon), kU64Max);
    const auto stride = ParseUnsigned(rest.substr(colon + 1), kU64Max);
    if (!start || !stride)
        bad();
    return ClockSetting::Step(*start, *stride);
}

static RunSettings FinishRunCommand(const CommandTree& tree)
{
    return FinishRun(tree.Run, *tree.Commands[0], "run", false);
}

// FinishRun goes first, so a missing model is reported before the model's properties are asked
// for.
static MeasureSettings FinishMeasure(const CommandTree& tree)
{
    const CLI::App* app = tree.Commands[1];
    const MeasureWords& w = tree.Measure;
    MeasureSettings measure;
    measure.Run = FinishRun(w.Run, *app, "measure", true);
    // Recorded separately because after FinishRun a clock chosen by default looks the same as one
    // typed in.
    measure.ClockGiven = app->count("--clock") > 0;
    measure.Runs = w.Runs;
    measure.Threads = w.Threads;
    const ModelInfo& m = Info(measure.Run.Model);
    const bool window = app->count("--window") > 0;
    // The test is whether --window was typed, not its value: the default 100 is there for every
    // model and must not be refused.
    if (window && !m.IsCrystal())
        Fail("--window", Say("--window: {1} nemá měření v okně; --window berou jen crystal1 a "
                             "crystal2",
                             {m.Name}));
    measure.Window = w.Window;
    measure.Rdf = w.Rdf;
    if (measure.Rdf && !m.IsCrystal())
        Fail("--rdf", Say("--rdf: {1} nemá g(r); --rdf berou jen crystal1 a crystal2", {m.Name}));
    // g(r) is taken from one frame, the last, so options that choose frames or a span of ticks
    // would have no effect; they are refused rather than ignored.
    if (measure.Rdf && app->count("--every") > 0)
        Fail("--every", Say("--every: --rdf měří jen poslední snímek; vynechte --every"));
    if (measure.Rdf && window)
        Fail("--window", Say("--window: --rdf měří jen poslední snímek; vynechte --window"));
    return measure;
}

// K ticks at 100 per second last K hundredths of a second, so K is its own delay: 10 gives 10, 1
// is raised to 2, and 100000 is cut to 65535, the most a GIF's 16-bit delay field holds. Clamping
// before the cast keeps a large K from overflowing int.
int DefaultDelay(std::uint64_t every)
{
    if (every == 0)
        return 100;
    return static_cast<int>(std::clamp<std::uint64_t>(every, 2, 65535));
}

// Settles the three outputs first, then compares them with each other, and works out the delay
// last, since it depends on --every. A picture, a folder of frames and a GIF may be asked for
// together.
static RenderSettings FinishRender(const CommandTree& tree)
{
    const CLI::App* app = tree.Commands[2];
    const RenderWords& w = tree.Render;
    RenderSettings render;
    render.Run = FinishRun(w.Run, *app, "render", true);
    if (w.OutOption->count() > 0) {
        if (w.Out.empty())
            Fail("--out",
                 Say("--out: prázdná cesta; zadejte soubor PNG (nebo složku končící na /)"));
        render.Out = w.Out;
    }
    if (w.FramesOption->count() > 0) {
        if (w.Frames.empty())
            Fail("--frames", Say("--frames: prázdná cesta; zadejte složku"));
        render.Frames = w.Frames;
    }
    if (w.GifOption->count() > 0) {
        if (w.Gif.empty())
            Fail("--gif", Say("--gif: prázdná cesta; zadejte soubor GIF"));
        render.Gif = w.Gif;
    }
    // back() needs a text that is not empty, which the check of --out above ensures.
    if (render.Out && render.Out->back() == '/') {
        if (render.Frames)
            Fail("--out", Say(SameFile(render.Out->substr(0, render.Out->find_last_not_of('/') + 1),
                                       *render.Frames)
                                  ? "--out {1}: složka snímků, a --frames {2} jmenuje tutéž "
                                    "složku znovu; zadejte složku jednou"
                                  : "--out {1}: složka snímků, a --frames {2} jmenuje jinou; "
                                    "zadejte složku jednou",
                              {*render.Out, *render.Frames}));
        // From here on a folder given with --out is the same as one given with --frames, and the
        // test for .png below no longer applies to it.
        render.Frames = render.Out;
        render.Out.reset();
    }
    // Each of the three is set just when its option was given and not empty, so this catches a
    // render with nowhere to write.
    if (!render.Out && !render.Frames && !render.Gif)
        Fail({}, Say("render: chybí --out FILE.png, --frames DIR (nebo --out DIR/) či --gif "
                     "FILE.gif"));
    if (render.Out)
        CheckExtension("--out", *render.Out, ".png");
    if (render.Gif)
        CheckExtension("--gif", *render.Gif, ".gif");
    // Paths that passed both extension checks can still be the same: a device such as /dev/stdout
    // passes for either kind.
    if (render.Out && render.Gif && SameFile(*render.Out, *render.Gif))
        Fail("--gif", Say("--gif {1}: tentýž soubor jmenuje --out; dejte každému výstupu vlastní "
                          "soubor",
                          {*render.Gif}));
    if (w.DelayOption->count() > 0 && !render.Gif)
        Fail("--delay", Say("--delay: prodleva mezi snímky GIFu; zadejte také --gif FILE.gif, nebo "
                            "vynechte --delay"));
    // w.Delay is read just when the option was given, since its initial 0 is no valid delay.
    render.DelayCentiseconds =
        w.DelayOption->count() > 0 ? w.Delay : DefaultDelay(render.Run.Every);
    render.Caption = w.Caption;
    return render;
}

static BenchSettings FinishBench(const CommandTree& tree)
{
    const BenchWords& w = tree.Bench;
    BenchSettings bench;
    for (const std::string& name : w.Models) // checked by the validator
        bench.Models.push_back(*ModelByName(name));
    // No names means all models, in the order of the table. Names that are given keep their order,
    // and a repeated name is timed again.
    if (bench.Models.empty())
        for (const ModelInfo& m : kModels)
            bench.Models.push_back(m.Kind);
    bench.Ticks = w.Ticks;
    bench.Warmup = w.Warmup;
    bench.Repeat = w.Repeat;
    bench.Draw = w.Draw;
    return bench;
}

// Checks each option by itself first, then the missing ones, then how the output relates to the
// inputs and the labels to the series.
static PlotSettings FinishPlot(const CommandTree& tree)
{
    const PlotWords& w = tree.Plot;
    PlotSettings plot;
    for (const std::string& in : w.Inputs) {
        if (in.empty())
            Fail("--in",
                 Say("--in: prázdná cesta; zadejte soubor CSV nebo - pro standardní vstup"));
        // Compared with the inputs accepted so far. An ordinary file may be named twice, as it can
        // be read again.
        if (in == "-" &&
            std::find(plot.Inputs.begin(), plot.Inputs.end(), "-") != plot.Inputs.end())
            Fail("--in", Say("--in -: standardní vstup lze přečíst jen jednou"));
        plot.Inputs.push_back(in);
    }
    plot.Columns = w.Columns;
    // Tells a path given as empty from one not given, which is reported further down with another
    // message.
    if (w.OutOption->count() > 0 && w.Out.empty())
        Fail("--out", Say("--out: prázdná cesta; zadejte soubor PNG"));
    plot.Out = w.Out;
    plot.Title = w.Title;
    if (w.XOption->count() > 0) {
        if (w.X.empty())
            Fail("--x", Say("--x: prázdný název sloupce"));
        plot.X = w.X;
    }
    plot.XLabel = w.XLabel;
    plot.YLabel = w.YLabel;
    plot.LogY = w.LogY;
    // Left unset when the option is absent, so that whoever draws the chart can choose its own
    // default.
    if (!w.Lang.empty())
        plot.Lang = w.Lang;
    plot.Labels = w.Labels;
    if (w.FromOption->count() > 0)
        plot.From = w.From;
    if (w.ToOption->count() > 0)
        plot.To = w.To;
    // Equal bounds pass and leave the rows at that one x. The message quotes the texts as typed,
    // not the converted numbers.
    if (plot.From && plot.To && *plot.From > *plot.To)
        Fail("--to", Say("--from {1} --to {2}: rozsah je prázdný",
                         {w.FromOption->as<std::string>(), w.ToOption->as<std::string>()}));
    if (plot.Inputs.empty())
        Fail("--in", Say("plot: chybí --in FILE.csv (nebo --in - pro standardní vstup)"));
    if (plot.Columns.empty())
        Fail("--columns", Say("plot: chybí --columns a,b (sloupce CSV, které kreslit)"));
    if (plot.Out.empty())
        Fail("--out", Say("plot: chybí --out FILE.png"));
    std::string ext = std::filesystem::path(plot.Out).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A .json output gets the layout instead of a picture, in capitals too; any other name has to
    // pass as PNG, or be a device.
    plot.Json = ext == ".json";
    if (!plot.Json)
        CheckExtension("--out", plot.Out, ".png");
    // Comes before anything is read or drawn, so a slip in a file name cannot cost the user the
    // data. "-" is no file and is left out.
    for (const std::string& in : plot.Inputs)
        if (in != "-" && SameFile(in, plot.Out))
            Fail("--out", Say("--out {1}: soubor, který čte --in {2}; plot nikdy nepřepisuje svůj "
                              "vstup",
                              {plot.Out, in}));
    // Each column is drawn once per input: 2 columns from 3 files make 6 series, so a seventh
    // label has nothing to name. Fewer labels than series are fine.
    const std::size_t series = plot.Columns.size() * plot.Inputs.size();
    if (plot.Labels.size() > series)
        Fail("--label",
             Say("--label {1}: {2} popisků pro {3} řad",
                 {plot.Labels.back(), std::to_string(plot.Labels.size()), std::to_string(series)}));
    return plot;
}

// One command's arguments, parsed in the whole tree and finished by `finish`.
template <class Finish>
static auto ParseOne(std::string_view command, std::span<const std::string_view> args,
                     Finish finish)
{
    // The tree ends with this call, so the settings that finish returns must not point into it.
    CommandTree tree;
    tree.Parse(command, args);
    return finish(tree);
}

// The entry points for a single command take args without the command's name; ParseOne adds it. A
// call for help in args is not answered here but passes on as CLI11's exception.
RunSettings ParseRun(std::span<const std::string_view> args, std::string_view)
{
    return ParseOne("run", args, FinishRunCommand);
}
MeasureSettings ParseMeasure(std::span<const std::string_view> args)
{
    return ParseOne("measure", args, FinishMeasure);
}
RenderSettings ParseRender(std::span<const std::string_view> args)
{
    return ParseOne("render", args, FinishRender);
}
BenchSettings ParseBench(std::span<const std::string_view> args)
{
    return ParseOne("bench", args, FinishBench);
}
PlotSettings ParsePlot(std::span<const std::string_view> args)
{
    return ParseOne("plot", args, FinishPlot);
}

// Fills either line.Text, for help and version, or line.Command with the settings of that one
// command. A caller can tell the two apart by Command, which stays as it was when there is text to
// print.
CommandLine ParseCommandLine(std::span<const std::string_view> args)
{
    const std::string commands =
        Say("použijte run, measure, render, bench nebo plot (viz zorbelin-lab --help)");
    CommandTree tree;
    CommandLine line;
    CLI::App* chosen = nullptr;
    try {
        chosen = Parse(*tree.Top, args, commands);
    } catch (const CLI::CallForHelp&) {
        // Help may be asked at the top or behind a command. "run --help" prints that command's
        // text; a bare --help and "help --help" print the general one.
        chosen = Chosen(*tree.Top);
        line.Text = chosen && chosen != tree.Help ? SubHelp(*chosen) : GeneralHelp();
        return line;
    }
    // With a command present --version is passed over and the command goes ahead.
    if (tree.Version && !chosen) {
        line.Text = VersionText();
        return line;
    }
    if (!chosen)
        Fail({}, Say("chybí příkaz; {1}", {commands}));
    if (chosen == tree.Help) {
        const auto& words = tree.HelpWords;
        if (words.empty()) {
            line.Text = GeneralHelp();
            return line;
        }
        // Finds the five commands alone, so "help help" is reported as an unknown command.
        CLI::App* command = tree.Command(words[0]);
        if (!command)
            Fail({}, Say("help {1}: neznámý příkaz; {2}", {words[0], commands}));
        // Tested after the first word has been found valid, so an unknown command is reported
        // before a surplus word.
        if (words.size() > 1)
            Fail({}, Say("help {1}: jen jeden příkaz; {2}", {words[1], commands}));
        line.Text = SubHelp(*command);
        return line;
    }
    // help has been dealt with, so five names remain, and the last branch can be plot alone. A
    // sixth command needs a branch of its own here, or it would be finished as a plot.
    line.Command = chosen->get_name();
    if (line.Command == "run")
        line.Run = FinishRunCommand(tree);
    else if (line.Command == "measure")
        line.Measure = FinishMeasure(tree);
    else if (line.Command == "render")
        line.Render = FinishRender(tree);
    else if (line.Command == "bench")
        line.Bench = FinishBench(tree);
    else
        line.Plot = FinishPlot(tree);
    return line;
}

// An unknown name gives an empty string, not an error. The cast is allowed because the tree's App
// objects are not const themselves; SubHelp wants them so.
std::string CommandHelp(std::string_view command)
{
    CommandTree tree;
    const CLI::App* sub = tree.Command(command);
    return sub ? SubHelp(*const_cast<CLI::App*>(sub)) : std::string();
}

// Builds a tree of its own, so it works without a parsed command line, and takes the commands'
// texts from the same definitions the parser uses.
std::string GeneralHelp()
{
    CommandTree tree;
    std::string text =
        "Usage: zorbelin-lab COMMAND [arguments]\n\n"
        "Zorbelin's four models (Brownian motion, diffusion, crystal 1 and\n"
        "crystal 2) without their windows, for data, pictures, charts and timing.\n"
        "They run the very code of the program's windows, so what they print is\n"
        "what a window shows for the same start. No display is needed.\n\n"
        "Commands:\n"
        "  run MODEL       particle positions (and velocities) as CSV\n"
        "  measure MODEL   quantities for a lesson, one CSV row per frame\n"
        "  render MODEL    the window's picture as PNG, PNG frames or an animated GIF\n"
        "  bench [MODEL]   ticks per second of each model\n"
        "  plot            a measurement CSV as a PNG line chart\n"
        "  help COMMAND    the help of one command, as COMMAND --help\n\n"
        "Options:\n"
        "  -h, --help      print this help (every command's) and exit\n"
        "  --version       print the version and exit\n\n"
        "Exit status: 0 done, 1 the model's arithmetic or a file failed (or an\n"
        "interrupt: SIGINT, SIGTERM, SIGHUP), 2 a bad argument. zorbelin-lab\n"
        "COMMAND --help describes one command.\n\n" +
        std::string(kGeneralExamples);
    // The full help of all five commands follows the summary, in the order of
    // CommandTree::Commands.
    for (CLI::App* sub : tree.Commands)
        text += "\nCommand " + sub->get_name() + ":\n\n" + SubHelp(*sub);
    return text;
}

} // namespace zorbelin::lab
