#include "TextBlock.h"

#include <QFontMetrics>

#include <algorithm>

namespace zorbelin::toolkit {

std::vector<TStaticText*> AddTextPieces(QWidget* parent, const std::vector<TextPiece>& pieces,
                                        const char* face, int pixelHeight)
{
    std::vector<TStaticText*> texts;
    texts.reserve(pieces.size());
    for (const TextPiece& piece : pieces)
        texts.push_back(new TStaticText(
            parent, QString::fromUtf8(piece.Text), QPoint(piece.Left, piece.Top),
            FontSpec{piece.Face ? piece.Face : face,
                     piece.PixelHeight ? piece.PixelHeight : pixelHeight, piece.Bold,
                     piece.Color}));
    JustifyLinePieces(texts);
    return texts;
}

void JustifyLinePieces(const std::vector<TStaticText*>& pieces)
{
    // A piece followed by another on its line is spread over the words so that
    // the two read as one line, with one blank between them.
    constexpr int kMaxExtraPerBlank = 6;
    for (TStaticText* piece : pieces) {
        int nextLeft = -1;
        for (TStaticText* other : pieces)
            if (other != piece && other->y() == piece->y() && other->x() > piece->x() &&
                (nextLeft < 0 || other->x() < nextLeft))
                nextLeft = other->x();
        if (nextLeft < 0)
            continue;
        const QString text = piece->text().trimmed();
        const auto blanks = static_cast<int>(text.count(QLatin1Char(' ')));
        QFontMetrics metrics(piece->font());
        const int target = nextLeft - piece->x() - metrics.horizontalAdvance(QLatin1Char(' '));
        const int natural = metrics.horizontalAdvance(piece->text());
        if (blanks == 0 || natural >= target)
            continue;
        QFont font = piece->font();
        font.setWordSpacing(std::min<qreal>(kMaxExtraPerBlank, qreal(target - natural) / blanks));
        piece->setFont(font);
        piece->adjustSize();
    }
}

} // namespace zorbelin::toolkit
