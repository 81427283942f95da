// Static texts laid out as pieces of text lines, as a table reads.
#pragma once

#include "Controls.h"

#include <vector>

namespace zorbelin::toolkit {

struct TextPiece {
    int Left;
    int Top;
    const char* Text; // UTF-8
    std::optional<core::Color> Color = std::nullopt;
    bool Bold = false;
    const char* Face = nullptr; // the block's face unless given
    int PixelHeight = 0;        // the block's height unless given
};

// Creates one static text per piece, in table order.
std::vector<TStaticText*> AddTextPieces(TForm* parent, const std::vector<TextPiece>& pieces,
                                        const char* face, int pixelHeight);

// Sets the pieces of each line one after another, a blank apart (none
// before punctuation), from the left edge of the line's first piece.
void FlowLinePieces(const std::vector<TStaticText*>& pieces);

} // namespace zorbelin::toolkit
