/*
 * Reads CSV text into a table of finite numbers and settles what a chart needs before it is laid
 * out: the points of a series, axis bounds, units, colours and the chart's own words. ReadCsv lets
 * through only rows as wide as the header, and SeriesOf relies on that when it indexes rows
 * unchecked, so a caller looks its columns up with Column first. StyleOf then needs the whole list
 * of series, because a colour depends on how many measured lines come before. The word table is
 * built on first use and only read afterwards.
 */
#include "ChartSpec.h"

#include "DecimalText.h"
#include "SafeFile.h"
#include "Say.h"

#include "i18n/Tr.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zorbelin::lab {

int CsvTable::Column(std::string_view name) const
{
    for (std::size_t i = 0; i < Header.size(); ++i)
        if (Header[i] == name)
            return static_cast<int>(i);
    return -1;
}

namespace {

std::vector<std::string_view> SplitFields(std::string_view line, char separator)
{
    // The fields are views into the line, valid until it changes. A trailing separator gives a
    // last empty field: "1,2," splits into "1", "2" and "". Quotes have no special meaning.
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    while (true) {
        const auto comma = line.find(separator, from);
        fields.push_back(line.substr(from, comma == line.npos ? line.npos : comma - from));
        if (comma == line.npos)
            return fields;
        from = comma + 1;
    }
}

} // namespace

CsvTable ReadCsv(std::istream& in, const std::string& name)
{
    CsvTable table;
    std::string line, number;
    long lineNumber = 0;
    char separator = ','; // ';' with decimal commas: the Czech dialect
    auto fail = [&](const std::string& what) {
        throw FileError(name + ":" + std::to_string(lineNumber) + ": " + what);
    };
    while (std::getline(in, line)) {
        // Blank lines are counted too, so that an error names the line an editor would show.
        ++lineNumber;
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        // getline leaves the '\r' of a CRLF ending. It goes before the empty test, so that a blank
        // CRLF line is skipped as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (table.Header.empty() && line.find(';') != std::string::npos)
            separator = ';';
        // Only a data line can fail here, since a ';' in the header has just switched the
        // separator.
        if (separator == ',' && line.find(';') != std::string::npos)
            fail(Say("pole oddělená ';' pod záhlavím odděleným čárkami; celý soubor potřebuje "
                     "jeden oddělovač"));
        const auto fields = SplitFields(line, separator);
        if (table.Header.empty()) {
            for (const auto f : fields)
                table.Header.emplace_back(f);
            continue;
        }
        // Under the header "tick,msd" the line "1,5,2,5" gives four fields for two columns, hence
        // the hint about decimal commas.
        if (fields.size() != table.Header.size())
            fail(Say(fields.size() > table.Header.size() && separator == ','
                         ? "čekáno {1} polí, nalezeno {2} (desetinné čárky?)"
                         : "čekáno {1} polí, nalezeno {2}",
                     {std::to_string(table.Header.size()), std::to_string(fields.size())}));
        std::vector<double> row;
        row.reserve(fields.size());
        for (const auto field : fields) {
            std::string_view f = field;
            // "2,5" is read as "2.5" from the reused buffer, while the errors below still quote
            // the field as it was written.
            if (separator == ';') {
                number.assign(field);
                std::replace(number.begin(), number.end(), ',', '.');
                f = number;
            }
            const auto r = ReadDecimal(f);
            // The number must fill the whole field, so "12px" is refused rather than read as 12.
            if (!r || r->Length != f.size())
                fail(Say("není číslo: '{1}'", {field}));
            const double v = r->Value;
            if (!std::isfinite(v))
                fail(Say("není konečné číslo: '{1}'", {field}));
            row.push_back(v);
        }
        table.Rows.push_back(std::move(row));
    }
    // The loop ends the same way at the end of the input and on a read error; without this test a
    // table cut short would pass as complete.
    if (in.bad())
        throw FileError(Say("nelze číst {1}", {name}));
    if (table.Header.empty())
        throw FileError(Say("{1}: prázdný, bez řádku záhlaví", {name}));
    if (table.Rows.empty())
        throw FileError(Say("{1}: záhlaví a žádné řádky, není co kreslit", {name}));
    return table;
}

// The range must be positive, which MakeAxis sees to. For 230 and a target of 6, raw is 38.3,
// magnitude 10 and f 3.83, so the step is 50.
double NiceStep(double range, int target)
{
    const double raw = range / target;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nice * magnitude;
}

ChartAxis MakeAxis(double low, double high, int target, bool whole)
{
    // A single value gets room on both sides: 5 becomes 4.5 to 5.5, and 0 becomes -1 to 1.
    if (!(low < high)) {
        const double pad = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    double step = NiceStep(high - low, target);
    if (whole)
        step = std::max(step, 1.0);
    // Both ends move outwards to multiples of the step: 3 to 47 with a target of 5 has step 10 and
    // gives 0 to 50.
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

std::string_view CodeOf(Language language)
{
    return language == Language::English ? "en" : language == Language::Slovak ? "sk" : "cs";
}

Language LanguageOf(std::string_view code)
{
    return code == "en" ? Language::English : code == "sk" ? Language::Slovak : Language::Czech;
}

const ChartWords& Words(Language language)
{
    static const auto kWords = [] {
        // Indexed by the value of Language, so a new language needs a larger array and a place in
        // the loop.
        std::array<ChartWords, 3> words;
        for (const Language l : {Language::Czech, Language::English, Language::Slovak}) {
            auto tr = [&](std::string_view czech) { return i18n::TrIn(CodeOf(l), czech); };
            words[static_cast<std::size_t>(l)] = {
                tr("čas (tiky; sekundy při 100 tikách za sekundu)"),
                "s", // the SI symbol in every language
                tr("(pravá osa)"),
                tr("disky"),
                tr("částice"),
                tr("časová jednotka")};
        }
        return words;
    }();
    return kWords[static_cast<std::size_t>(language)];
}

SeriesStyle StyleOf(std::span<const ChartSeries> series, std::size_t s)
{
    static constexpr Dash kMeasured[] = {Dash::Solid, Dash::DashDot, Dash::Dotted,
                                         Dash::DashDotDot};
    // Measured lines take the colours and patterns in turn; theory lines
    // are left out of the count.
    auto rank = [&](std::size_t k) {
        std::size_t measured = 0;
        for (std::size_t i = 0; i < k && i < series.size(); ++i)
            measured += !series[i].Dashed;
        return measured;
    };
    // Color is followed one step only, so it must name the series that owns the colour. With six
    // colours and four patterns, a pair comes back only after twelve measured lines.
    const std::size_t owner = series[s].Color >= 0 ? static_cast<std::size_t>(series[s].Color) : s;
    const std::uint32_t rgb = kPalette[rank(owner) % std::size(kPalette)];
    if (series[s].Dashed)
        return {rgb, Dash::Dashed, 2.5};
    return {rgb, kMeasured[rank(s) % std::size(kMeasured)], 3};
}

// Points keep the order of the rows, and both ends of the range are included. The result may be
// empty; CommandPlot refuses that.
ChartSeries SeriesOf(const CsvTable& table, const std::string& column, std::string label,
                     const std::string& xColumn, double from, double to)
{
    const int x = table.Column(xColumn);
    const int y = table.Column(column);
    ChartSeries series{std::move(label), {}};
    series.Points.reserve(table.Rows.size());
    for (const auto& row : table.Rows)
        if (row[x] >= from && row[x] <= to)
            series.Points.emplace_back(row[x], row[y]);
    return series;
}

std::string ColumnUnit(std::string_view column, Language language)
{
    const ChartWords& w = Words(language);
    struct Unit {
        std::string_view Prefix, Unit;
    };
    // An empty unit here is one that depends on the language and is put together below. A name
    // matches exactly or before an underscore, so "entropy_max" has the unit of "entropy";
    // one-letter names match only exactly.
    static constexpr Unit kUnits[] = {
        {"msd", "px²"},
        {"entropy", "k"},
        {"kinetic", ""},
        {"gyration_radius", "px"},
        {"nearest_neighbour", "px"},
        {"x", "px"},
        {"y", "px"},
        {"r", "px"},
        {"vx", ""},
        {"vy", ""},
        {"red_right", ""},
        {"blue_left", ""},
        {"at_wall", ""},
    };
    for (const Unit& u : kUnits)
        if (column == u.Prefix ||
            (column.starts_with(u.Prefix) && column.size() > u.Prefix.size() &&
             column[u.Prefix.size()] == '_' && u.Prefix.size() > 1)) {
            if (u.Prefix == "kinetic")
                return "(px/" + std::string(w.TimeUnit) + ")²";
            if (u.Prefix == "vx" || u.Prefix == "vy")
                return "px/" + std::string(w.TimeUnit);
            if (u.Prefix == "red_right" || u.Prefix == "blue_left")
                return std::string(w.Discs);
            if (u.Prefix == "at_wall")
                return std::string(w.Particles);
            return std::string(u.Unit);
        }
    return {};
}

// Both theory names also match their measured column's entry in kUnits, which puts the two lines
// on the same axis.
std::string TheoryOf(std::string_view column)
{
    if (column == "msd_random_walk")
        return "msd";
    if (column == "entropy_max")
        return "entropy";
    return {};
}

} // namespace zorbelin::lab
