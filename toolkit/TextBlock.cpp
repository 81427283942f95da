#include "TextBlock.h"

#include <algorithm>
#include <string_view>

namespace zorbelin::toolkit {

std::vector<TStaticText*> AddTextPieces(TForm* parent, const std::vector<TextPiece>& pieces,
                                        const char* face, int pixelHeight)
{
    std::vector<TStaticText*> texts;
    texts.reserve(pieces.size());
    for (const TextPiece& piece : pieces)
        texts.push_back(
            new TStaticText(parent, piece.Text, TPoint{piece.Left, piece.Top},
                            FontSpec{piece.Face ? piece.Face : face,
                                     piece.PixelHeight ? piece.PixelHeight : pixelHeight,
                                     piece.Bold, piece.Color}));
    FlowLinePieces(texts);
    return texts;
}

void FlowLinePieces(const std::vector<TStaticText*>& pieces)
{
    // The designed left edges fit the designed font only; with any other the
    // pieces would gape or collide. Each piece after the first of its line
    // follows the one before it at one blank, none before punctuation, so
    // that the line reads as one text at normal spacing.
    std::vector<TStaticText*> ordered(pieces);
    std::stable_sort(ordered.begin(), ordered.end(), [](TStaticText* a, TStaticText* b) {
        return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
    });
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        TStaticText* before = ordered[i - 1];
        TStaticText* piece = ordered[i];
        if (piece->Top() != before->Top())
            continue;
        const std::string& text = piece->Caption();
        const bool punctuation =
            !text.empty() && std::string_view(",.;:!?)").find(text[0]) != std::string_view::npos;
        const int gap = punctuation ? 0 : before->TextWidth(" ");
        piece->MoveTo(before->Left() + before->TextWidth(before->Caption()) + gap, piece->Top());
    }
}

} // namespace zorbelin::toolkit
