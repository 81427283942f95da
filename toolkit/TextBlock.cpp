#include "TextBlock.h"

#include <QFontMetrics>

#include <algorithm>

namespace zorbelin::toolkit {

std::vector<TStaticText*> AddTextPieces(TForm* parent, const std::vector<TextPiece>& pieces,
                                        const char* face, int pixelHeight)
{
    std::vector<TStaticText*> texts;
    texts.reserve(pieces.size());
    for (const TextPiece& piece : pieces)
        texts.push_back(new TStaticText(
            parent, piece.Text, TPoint{piece.Left, piece.Top},
            FontSpec{piece.Face ? piece.Face : face,
                     piece.PixelHeight ? piece.PixelHeight : pixelHeight, piece.Bold,
                     piece.Color}));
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
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        TStaticText* before = ordered[i - 1];
        TStaticText* piece = ordered[i];
        if (piece->y() != before->y())
            continue;
        const QFontMetrics metrics(before->font());
        const QString text = piece->text();
        const bool punctuation = !text.isEmpty() && QStringLiteral(",.;:!?)").contains(text[0]);
        const int gap = punctuation ? 0 : metrics.horizontalAdvance(QLatin1Char(' '));
        piece->move(before->x() + metrics.horizontalAdvance(before->text()) + gap, piece->y());
    }
}

} // namespace zorbelin::toolkit
