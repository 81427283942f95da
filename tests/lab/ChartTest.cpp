#include "lab/Chart.h"
#include "lab/ChartFont.h"
#include "lab/ChartJson.h"
#include "lab/ChartLayout.h"
#include "lab/ImageOutput.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <sstream>

#include <QFontMetricsF>
#include <QRect>

using namespace zorbelin::lab;

namespace {

TEST(Csv, ReadsHeaderAndNumbers)
{
    // A spreadsheet's byte-order mark and line ends are no part of the data.
    std::istringstream in("\xEF\xBB\xBFtick,msd,entropy\r\n0,0,-0\n\n5,2.5,1e-3\n");
    const CsvTable t = ReadCsv(in, "m.csv");
    EXPECT_EQ(t.Header, (std::vector<std::string>{"tick", "msd", "entropy"}));
    ASSERT_EQ(t.Rows.size(), 2u);
    EXPECT_EQ(t.Rows[1], (std::vector<double>{5, 2.5, 0.001}));
    EXPECT_EQ(t.Column("entropy"), 2);
    EXPECT_EQ(t.Column("msd_x"), -1);
    // The Czech dialect, as measure --csv-dialect czech writes it.
    std::istringstream czech("\xEF\xBB\xBFtick;msd;vx\r\n1500;845,83;-0,5\n0;2,5e-07;15\n");
    const CsvTable c = ReadCsv(czech, "c.csv");
    EXPECT_EQ(c.Header, (std::vector<std::string>{"tick", "msd", "vx"}));
    EXPECT_EQ(c.Rows, (std::vector<std::vector<double>>{{1500, 845.83, -0.5}, {0, 2.5e-7, 15}}));
}

TEST(Csv, MalformedInputNamesFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case c :
         {Case{"", "m.csv: empty"},
          {"tick,a\n1,2\n3\n", "m.csv:3: expected 2"},
          {"tick,a\n1,x\n", "m.csv:2: not a number: 'x'"},
          {"tick,a\n1,\n", "m.csv:2: not a number: ''"},
          {"tick,a\n1,2 \n", "m.csv:2: not a number"},
          {"tick,a\n", "m.csv: a header and no rows"},
          {"tick,a\n1,2\n2,nan\n", "m.csv:3: not a finite number: 'nan'"},
          {"tick,a\n1,-inf\n", "m.csv:2: not a finite number"},
          {"tick,a\n1;2,5\n", "m.csv:2: fields separated by ';'"},
          {"tick;a\n1;2.5x\n", "m.csv:2: not a number: '2.5x'"},
          {"tick,a\n1,2,5\n", "m.csv:2: expected 2 fields, found 3 (decimal commas?)"}}) {
        std::istringstream in(c.text);
        try {
            ReadCsv(in, "m.csv");
            ADD_FAILURE() << c.text;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

class ChartDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "lab_tests";
        static char* argv[] = {name, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete app_;
        app_ = nullptr;
    }
    static QGuiApplication* app_;
};
QGuiApplication* ChartDrawing::app_ = nullptr;

int CountColor(const QImage& image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color;
    return n;
}

TEST_F(ChartDrawing, LinesLegendAndTitle)
{
    const std::vector<ChartSeries> series{
        {"msd", {{0, 0}, {50, 300}, {100, 600}}},
        {"msd_random_walk", {{0, 600}, {100, 0}}},
    };
    const QImage plain = DrawChart(series, {"", "tick", "msd", true});
    const QImage titled = DrawChart(series, {"Brownian motion", "tick", "msd", true});
    ASSERT_EQ(plain.size(), QSize(kChartWidth, kChartHeight));
    // The first two series colours, drawn as lines and in the legend.
    EXPECT_GT(CountColor(plain, kPalette[0] | 0xFF000000), 300);
    EXPECT_GT(CountColor(plain, kPalette[1] | 0xFF000000), 300);
    // Above the plot frame (at 20, or 50 with a title) only the title is drawn.
    auto darkAbove = [](const QImage& image, int bottom) {
        int n = 0;
        for (int y = 0; y < bottom; ++y)
            for (int x = 300; x < 700; ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_EQ(darkAbove(plain, 19), 0);
    EXPECT_GT(darkAbove(titled, 49), 50);
}

TEST_F(ChartDrawing, DegenerateSeriesStillDraw)
{
    const std::vector<ChartSeries> series{
        {"flat", {{0, 5}, {0, 5}}},
        {"broken", {{0, 1}, {1, std::numeric_limits<double>::quiet_NaN()}, {2, 3}}},
        {"empty", {}},
    };
    const QImage image = DrawChart(series, {"t", "x", "y", false});
    EXPECT_EQ(image.size(), QSize(kChartWidth, kChartHeight));
}

TEST(Csv, SeriesAgainstAChosenColumnWithinARange)
{
    std::istringstream in("tick,x,y\n0,5,50\n10,6,60\n20,7,70\n30,8,80\n");
    const CsvTable t = ReadCsv(in, "walk.csv");
    const ChartSeries all = SeriesOf(t, "y", "y");
    EXPECT_EQ(all.Points,
              (std::vector<std::pair<double, double>>{{0, 50}, {10, 60}, {20, 70}, {30, 80}}));
    const ChartSeries path = SeriesOf(t, "y", "path", "x", 6, 7);
    EXPECT_EQ(path.Label, "path");
    EXPECT_EQ(path.Points, (std::vector<std::pair<double, double>>{{6, 60}, {7, 70}}));
}

TEST(Csv, UnitsAndTheoryColumns)
{
    struct Case {
        const char* column;
        const char* unit;
        const char* theoryOf;
    };
    for (const Case c : {Case{"msd", "px²", ""},
                         {"msd_x", "px²", ""},
                         {"msd_random_walk", "px²", "msd"},
                         {"entropy", "k", ""},
                         {"entropy_max", "k", "entropy"},
                         {"msd_window", "px²", ""},
                         {"nearest_neighbour", "px", ""},
                         {"psi6", "", ""},
                         {"crossed_fraction", "", ""},
                         {"x", "px", ""},
                         {"tick", "", ""}}) {
        EXPECT_EQ(ColumnUnit(c.column), c.unit) << c.column;
        EXPECT_EQ(TheoryOf(c.column), c.theoryOf) << c.column;
    }
}

TEST(Csv, ChartWordsInEachLanguage)
{
    // As the catalogs i18n/po/*.po hold them; Czech is the source.
    struct Case {
        Language language;
        const char* timeAxis;
        const char* rightAxis;
        const char* kineticUnit;
        const char* atWallUnit;
    };
    for (const Case c : {Case{Language::Czech, "čas (tiky; sekundy při 100 tikách za sekundu)",
                              "(pravá osa)", "(px/časová jednotka)²", "částice"},
                         {Language::English, "time (ticks; seconds at 100 ticks per second)",
                          "(right axis)", "(px/time unit)²", "particles"},
                         {Language::Slovak, "čas (tiky; sekundy pri 100 tikoch za sekundu)",
                          "(pravá os)", "(px/časová jednotka)²", "častice"}}) {
        SCOPED_TRACE(std::string(CodeOf(c.language)));
        EXPECT_EQ(LanguageOf(CodeOf(c.language)), c.language);
        EXPECT_EQ(Words(c.language).TimeAxis, c.timeAxis);
        EXPECT_EQ(Words(c.language).RightAxis, c.rightAxis);
        EXPECT_EQ(Words(c.language).Seconds, "s");
        EXPECT_EQ(ColumnUnit("kinetic", c.language), c.kineticUnit);
        EXPECT_EQ(ColumnUnit("at_wall", c.language), c.atWallUnit);
    }
}

TEST_F(ChartDrawing, TheoryLineIsDashedInItsMeasuredColour)
{
    // One measured line along the top and its theory line along the bottom:
    // both in the first colour, the theory line with gaps.
    std::vector<ChartSeries> series{{"msd", {{0, 100}, {100, 100}}},
                                    {"theory", {{0, 0}, {100, 0}}}};
    series[1].Color = 0;
    series[1].Dashed = true;
    const QImage image = DrawChart(series, {"", "tick", "px²", true});
    const QRgb blue = kPalette[0] | 0xFF000000;
    EXPECT_EQ(CountColor(image, kPalette[1] | 0xFF000000), 0) << "no second colour";
    // Along a row through each line: the solid one runs unbroken, the dashed one does not.
    auto runs = [&](int y) {
        int n = 0;
        bool on = false;
        for (int x = 200; x < 900; ++x) {
            const bool hit = image.pixel(x, y) == blue;
            n += hit && !on;
            on = hit;
        }
        return n;
    };
    int solidRow = -1, dashedRow = -1;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        for (int x = 200; x < 900; ++x)
            count += image.pixel(x, y) == blue;
        if (count > 300 && solidRow < 0)
            solidRow = y;
        if (count > 150)
            dashedRow = y;
    }
    ASSERT_GE(solidRow, 0);
    ASSERT_GT(dashedRow, solidRow + 100);
    EXPECT_EQ(runs(solidRow), 1);
    EXPECT_GT(runs(dashedRow), 10);
}

TEST(ChartStyle, LinesStayApartInGreyscaleAndOnAWeakProjector)
{
    std::vector<ChartSeries> series(8);
    std::vector<std::pair<std::uint32_t, Dash>> seen;
    for (std::size_t s = 0; s < series.size(); ++s) {
        const SeriesStyle style = StyleOf(series, s);
        const QRgb rgb = style.Rgb;
        // Dark enough to stand out from white when a projector washes colours out.
        EXPECT_LE(qGray(rgb), 130) << s;
        seen.emplace_back(style.Rgb, style.Line);
    }
    // The first four lines differ in dash pattern as well as colour.
    for (std::size_t a = 0; a < 4; ++a)
        for (std::size_t b = a + 1; b < 4; ++b) {
            EXPECT_NE(seen[a].second, seen[b].second) << a << " " << b;
            EXPECT_NE(seen[a].first, seen[b].first) << a << " " << b;
        }
}

// The rows (top, bottom) and columns (left, right) where `color` is drawn.
QRect Extent(const QImage& image, QRgb color)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == (color | 0xFF000000))
                r |= QRect(x, y, 1, 1);
    return r;
}

TEST_F(ChartDrawing, NoLabelLeavesThePicture)
{
    const std::vector<ChartSeries> series{{"big", {{0, 0}, {10000000, 12345678}}}};
    for (const bool time : {true, false}) {
        const QImage image = DrawChart(series, {"", "tick", "y", time});
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x : {0, 1, image.width() - 2, image.width() - 1})
                ink += qGray(image.pixel(x, y)) < 200;
        EXPECT_EQ(ink, 0) << "time axis " << time;
    }
}

TEST_F(ChartDrawing, ASecondUnitGetsTheRightAxis)
{
    // Hundreds of px² beside an order parameter between 0 and 1: on one
    // axis the small one would lie flat along the bottom.
    std::vector<ChartSeries> series{{"msd_window", {{0, 0}, {100, 20000}}},
                                    {"psi6", {{0, 0}, {100, 1}}}};
    series[1].Axis = 1;
    ChartText text{"", "tick", "msd_window (px²)", true};
    text.YLabelRight = "psi6";
    const QRect psi6 = Extent(DrawChart(series, text), kPalette[1]);
    EXPECT_GT(psi6.height(), 300);
}

TEST_F(ChartDrawing, LogarithmicAxisSpacesPowersOfTenEvenly)
{
    const std::vector<ChartSeries> series{{"", {{0, 1}, {1, 10}, {2, 100}, {3, 1000}}}};
    ChartText text{"", "x", "kinetic", false};
    text.LogY = true;
    const QImage image = DrawChart(series, text);
    const QRect all = Extent(image, kPalette[0]);
    ASSERT_GT(all.width(), 300);
    // Where the line crosses three columns at a third and two thirds of its run.
    auto rowAt = [&](int x) {
        return Extent(image.copy(x, 0, 1, image.height()), kPalette[0]).center().y();
    };
    const int a = rowAt(all.left() + all.width() / 6), b = rowAt(all.left() + all.width() / 2),
              c = rowAt(all.left() + 5 * all.width() / 6);
    EXPECT_NEAR(a - b, b - c, 4) << "a straight line";
    EXPECT_GT(a - b, 50);
}

TEST_F(ChartDrawing, APathIsDrawnAsTheFieldShowsIt)
{
    // Right 200 px along the top, then 200 px down: y grows downwards, and
    // both legs are the same length on the picture.
    const std::vector<ChartSeries> series{{"", {{100, 100}, {300, 100}, {300, 300}}}};
    ChartText text{"", "x (px)", "y (px)", false};
    text.Path = true;
    const QImage image = DrawChart(series, text);
    const QRect all = Extent(image, kPalette[0]);
    EXPECT_NEAR(all.width(), all.height(), 4);
    const QRect top = Extent(image.copy(0, all.top(), image.width(), 4), kPalette[0]);
    EXPECT_GT(top.width(), all.width() - 8) << "the horizontal leg is at the top";
}

} // namespace

namespace {

TEST_F(ChartDrawing, LayoutMeasuresTextAsTheFontDoes)
{
    // The layout's widths (generated from DejaVu Sans) against the font Qt
    // draws with: a drifted table would crowd or clip labels.
    QFont font(QString::fromUtf8(kChartFontFamily.data(),
                                 static_cast<qsizetype>(kChartFontFamily.size())));
    font.setPixelSize(16);
    const QFontMetricsF fm(font);
    for (const char* text :
         {"0", "12345678", "10⁻³", "čas (tiky; sekundy při 100 tikách za sekundu)",
          "msd_random_walk (pravá osa)", "ψ6 ŽŇĎŤ", "2.5e+07 s"}) {
        const double expected = fm.horizontalAdvance(QString::fromUtf8(text));
        EXPECT_NEAR(TextWidth(text, 16), expected, 1.5 + 0.01 * expected) << text;
    }
}

} // namespace

namespace {

// Ticks 0 to 300 and values 0 to 0.22: the seconds scale steps by half a
// second and the y axis by 0.05, written with the language's decimal sign.
TEST(ChartLabels, TicksInTheLanguagesDecimalSign)
{
    const std::vector<ChartSeries> series{{"psi6", {{0, 0}, {300, 0.22}}}};
    for (const auto& [language, half, y] : {std::tuple{Language::Czech, "0,5 s", "0,05"},
                                            std::tuple{Language::Slovak, "0,5 s", "0,05"},
                                            std::tuple{Language::English, "0.5 s", "0.05"}}) {
        ChartText text;
        text.XLabel = "tick";
        text.YLabel = "psi6";
        text.Lang = language;
        const ChartLayout layout = LayOutChart(series, text);
        const auto has = [&](const std::string& label) {
            return std::any_of(layout.Labels.begin(), layout.Labels.end(),
                               [&](const ChartLabel& l) { return l.Text == label; });
        };
        EXPECT_TRUE(has(half)) << CodeOf(language);
        EXPECT_TRUE(has(y)) << CodeOf(language);
    }
}

TEST(ChartJson, WordsEscapedLinesBrokenTheoryMarked)
{
    // A label with the characters JSON must escape; a value that is not
    // finite splits the line in two pieces; the theory line says so.
    std::vector<ChartSeries> series{
        {"a \"b\" \\ c\nd",
         {{0, 1}, {1, std::numeric_limits<double>::quiet_NaN()}, {2, 3}, {3, 4}}},
        {"theory", {{0, 0}, {3, 4}}}};
    series[1].Dashed = true;
    series[1].Color = 0;
    const std::string json = ChartJson(series, {"", "tick", "px²", true});
    EXPECT_NE(json.find(R"("label":"a \"b\" \\ c\u000ad","theory":false)"), std::string::npos)
        << json;
    EXPECT_NE(
        json.find(R"("label":"theory","theory":true,"color":"#0072b2","width":2.5,"dash":[10,5])"),
        std::string::npos)
        << json;
    // Two pieces, the first of one point: "pieces":[[x,y],[x,y,x,y]], five commas.
    const auto pieces = json.find("\"pieces\":[[");
    ASSERT_NE(pieces, std::string::npos);
    const std::string first = json.substr(pieces, json.find("]]", pieces) - pieces);
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 5) << first;
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

} // namespace
