// Static texts laid out as pieces of text lines, as a table reads, and
// blocks of paragraphs that read in any language.
#pragma once

#include "Controls.h"

#include <string>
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

// A window's text: the Czech pieces of whole lines, in reading order, and
// where each paragraph begins.
struct TextBlockDesign {
    std::vector<TextPiece> Pieces;
    std::vector<int> ParagraphTops; // the top of each paragraph's first line, rising
};

struct TextBlock {
    std::vector<TStaticText*> Texts;   // every static text of the block, in reading order
    std::vector<TStaticText*> ByPiece; // the text that shows each piece of the design
};

// The catalog's source text of each paragraph: its pieces joined by blanks
// (none before punctuation), a highlighted piece (one whose colour or font
// differs from the paragraph's first) as <em>…</em>.
std::vector<std::string> ParagraphSources(const TextBlockDesign& design);

// The block in the chosen language (i18n). In Czech each piece stands where
// the table puts it. In another language each paragraph's translation
// flows into lines 24 pixels apart, from its first piece's place (lower if
// the paragraph before ends lower) to the right margin, around the form's
// other controls, which must exist already. Either way each paragraph reads
// to a screen reader as one text.
TextBlock AddTextBlock(TForm* parent, const TextBlockDesign& design, const char* face,
                       int pixelHeight);

} // namespace zorbelin::toolkit
