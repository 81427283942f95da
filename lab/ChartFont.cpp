/*
 * Measures text from a table of letter widths and finds the baseline that centres it, both scaled
 * from font units to pixels.
 */
#include "ChartFont.h"

namespace zorbelin::lab {

double TextWidth(std::string_view utf8, double pixelSize)
{
    long units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the length and keeps its low bits: "č", C4 8D, has length 2 and
        // gives 4 << 6 | 0D = 10D.
        const int length = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : 4;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        int width = kChartFont.Missing;
        for (const ChartFontRange& r : kChartFont.Ranges)
            if (c >= r.First && c <= r.Last)
                width = r.Widths[c - r.First];
        units += width;
    }
    return static_cast<double>(units) * pixelSize / kChartFont.UnitsPerEm;
}

double BaselineFor(double middle, double pixelSize)
{
    // y grows downwards, so the baseline lies below the middle.
    return middle +
           (kChartFont.Ascent - kChartFont.Descent) * pixelSize / (2.0 * kChartFont.UnitsPerEm);
}

} // namespace zorbelin::lab
