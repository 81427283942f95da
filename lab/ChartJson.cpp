/*
 * Turns a chart's layout into one JSON text. ChartJson runs LayOutChart and walks through the
 * result in a fixed order, while Writer appends the pieces to its string Out. Writer keeps no
 * track of open objects or lists: the caller marks the first field, and whoever opens a bracket
 * also closes it.
 */
#include "ChartJson.h"

#include "ChartFont.h"
#include "ChartLayout.h"

#include <cmath>
#include <cstdio>

namespace zorbelin::lab {

namespace {

class Writer {
public:
    std::string Out;

    void Number(double v)
    {
        // Pixels to a thousandth, without trailing zeros.
        char text[32];
        // Values that would round to zero are set to 0, since -0.0001 would otherwise print as
        // "-0.000". The value must be finite, as JSON has no notation for anything else.
        std::snprintf(text, sizeof text, "%.3f", std::fabs(v) < 5e-4 ? 0.0 : v);
        std::string s = text;
        // The format always yields a decimal point, so the zeros of a whole number are kept:
        // 12.500 becomes 12.5, and 100.000 becomes "100." and then 100.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        Out += s;
    }
    void String(std::string_view s)
    {
        Out += '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                Out += '\\';
                Out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                Out += escape;
            } else {
                Out += c;
            }
        }
        Out += '"';
    }
    void Color(std::uint32_t rgb)
    {
        char text[16];
        // Six digits with leading zeros: 0x00FF becomes "#0000ff".
        std::snprintf(text, sizeof text, "\"#%06x\"", static_cast<unsigned>(rgb & 0xFFFFFF));
        Out += text;
    }
    void Key(std::string_view key)
    {
        String(key);
        Out += ':';
    }
    // ,"key": and the value; the first field of an object opens it.
    void Field(std::string_view key, bool first = false)
    {
        Out += first ? '{' : ',';
        Key(key);
    }
    // A bool as the second argument selects the overload above and means "first field", not a
    // value. A boolean value therefore takes two calls, Field(key) and then Bool.
    void Field(std::string_view key, double v, bool first = false)
    {
        Field(key, first);
        Number(v);
    }
    void Bool(bool b) { Out += b ? "true" : "false"; }
    // each must write exactly one value; the commas are set here. No items give [].
    template <typename T, typename F> void List(const T& items, F each)
    {
        Out += '[';
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                Out += ',';
            first = false;
            each(item);
        }
        Out += ']';
    }
    void Rect(const ChartRect& r)
    {
        Field("left", r.Left, true);
        Field("top", r.Top);
        Field("width", r.Width);
        Field("height", r.Height);
        Out += '}';
    }
    void Label(const ChartLabel& l)
    {
        // Indexed by the enumerator's value, so the order must follow that of TextAnchor.
        static constexpr const char* kAnchors[] = {"start", "middle", "end"};
        Field("text", true);
        String(l.Text);
        Field("x", l.At.X);
        Field("y", l.At.Y);
        Field("anchor");
        String(kAnchors[static_cast<int>(l.Anchor)]);
        Field("size", l.Size);
        Field("bold");
        Bool(l.Bold);
        Field("color");
        Color(l.Rgb);
        Field("rotate", l.Rotate);
        Out += '}';
    }
    // The label and the theory mark are parameters because ChartLine does not carry them.
    void Line(const ChartLine& line, std::string_view label, bool theory)
    {
        Field("label", true);
        String(label);
        Field("theory");
        Bool(theory);
        Field("color");
        Color(line.Rgb);
        Field("width", line.Width);
        Field("dash");
        List(line.Dash, [&](double d) { Number(d); });
        Field("roundCap");
        Bool(line.RoundCap);
        Field("dot");
        Bool(line.Dot);
        Field("pieces");
        // A piece is one flat list: the points (1, 2) and (3, 4) become [1,2,3,4].
        List(line.Pieces, [&](const std::vector<ChartPoint>& piece) {
            Out += '[';
            for (std::size_t i = 0; i < piece.size(); ++i) {
                if (i > 0)
                    Out += ',';
                Number(piece[i].X);
                Out += ',';
                Number(piece[i].Y);
            }
            Out += ']';
        });
        Out += '}';
    }
    void Segments(const std::vector<ChartSegment>& segments)
    {
        List(segments, [&](const ChartSegment& s) {
            Out += '[';
            Number(s.From.X);
            Out += ',';
            Number(s.From.Y);
            Out += ',';
            Number(s.To.X);
            Out += ',';
            Number(s.To.Y);
            Out += ']';
        });
    }
};

} // namespace

std::string ChartJson(std::span<const ChartSeries> series, const ChartText& text)
{
    const ChartLayout layout = LayOutChart(series, text);
    Writer w;
    w.Out += "{\"width\":" + std::to_string(layout.Width) +
             ",\"height\":" + std::to_string(layout.Height) + ",\"font\":{\"family\":";
    w.String(kChartFontFamily);
    w.Out += ",\"size\":";
    w.Number(layout.FontSize);
    w.Out += "},\"plot\":";
    w.Rect(layout.Plot);
    w.Out += ",\"xTicks\":";
    w.List(layout.XTicks, [&](double x) { w.Number(x); });
    w.Out += ",\"yTicks\":[";
    // Both lists are written even for a chart with one y axis; the second is then empty.
    for (int a = 0; a < 2; ++a) {
        if (a > 0)
            w.Out += ',';
        w.List(layout.YTicks[a], [&](double y) { w.Number(y); });
    }
    w.Out += "],\"grid\":";
    w.Segments(layout.Grid);
    w.Out += ",\"gridColor\":";
    w.Color(kChartGrid);
    w.Out += ",\"tickMarks\":";
    w.Segments(layout.TickMarks);
    w.Out += ",\"labels\":";
    w.List(layout.Labels, [&](const ChartLabel& l) { w.Label(l); });
    w.Out += ",\"series\":[";
    for (std::size_t s = 0; s < layout.Series.size(); ++s) {
        if (s > 0)
            w.Out += ',';
        // The three lists run in parallel, one entry per series. The label is the plain one,
        // without the right-axis note that the legend's names may carry.
        w.Line(layout.Series[s], layout.SeriesLabels[s], layout.SeriesTheory[s]);
    }
    w.Out += "],\"legend\":";
    if (!layout.Key) {
        // The extra brace closes the outermost object, as the last line does for a chart with a
        // legend.
        w.Out += "null}";
        return w.Out;
    }
    const ChartLayout::Legend& legend = *layout.Key;
    w.Out += "{\"box\":";
    w.Rect(legend.Box);
    w.Out += ",\"fill\":\"#ffffff\",\"fillOpacity\":";
    // Alpha counts to 255 and opacity to 1: 204 would give 0.8.
    w.Number(kChartLegendAlpha / 255.0);
    w.Out += ",\"border\":";
    w.Color(kChartLegendBorder);
    w.Out += ",\"samples\":[";
    for (std::size_t s = 0; s < legend.Samples.size(); ++s) {
        if (s > 0)
            w.Out += ',';
        // LayOutChart makes one sample per series in the same order, so the index fits the labels
        // too.
        w.Line(legend.Samples[s], layout.SeriesLabels[s], layout.SeriesTheory[s]);
    }
    w.Out += "],\"names\":";
    w.List(legend.Names, [&](const ChartLabel& l) { w.Label(l); });
    w.Out += "}}";
    return w.Out;
}

} // namespace zorbelin::lab
