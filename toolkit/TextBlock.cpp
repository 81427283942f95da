#include "TextBlock.h"

#include "Form.h"
#include "i18n/Tr.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace zorbelin::toolkit {

namespace {

constexpr int kLinePitch = 24;
constexpr int kMargin = 8;         // from the client area's right edge and from other controls
constexpr int kShortestLine = 160; // a narrower gap beside a control holds no line
constexpr std::string_view kEmOpen = "<em>", kEmClose = "</em>";

bool StartsWithPunctuation(std::string_view text)
{
    return !text.empty() && std::string_view(",.;:!?)").find(text[0]) != std::string_view::npos;
}

FontSpec StyleOf(const TextPiece& piece, const char* face, int pixelHeight)
{
    return FontSpec{piece.Face ? piece.Face : face,
                    piece.PixelHeight ? piece.PixelHeight : pixelHeight, piece.Bold, piece.Color};
}

bool SameStyle(const FontSpec& a, const FontSpec& b)
{
    return std::string_view(a.Face) == b.Face && a.PixelHeight == b.PixelHeight &&
           a.Bold == b.Bold && a.Color == b.Color;
}

struct Paragraph {
    std::size_t Begin, End; // pieces
};

std::vector<Paragraph> ParagraphsOf(const TextBlockDesign& design)
{
    std::vector<Paragraph> paragraphs;
    for (std::size_t i = 0; i < design.Pieces.size(); ++i) {
        const int top = design.Pieces[i].Top;
        const bool starts =
            paragraphs.empty() ||
            std::any_of(design.ParagraphTops.begin(), design.ParagraphTops.end(),
                        [&](int t) { return t == top && design.Pieces[i - 1].Top != top; });
        if (starts)
            paragraphs.push_back({i, i + 1});
        else
            paragraphs.back().End = i + 1;
    }
    return paragraphs;
}

// A word of a flowed paragraph: what stands between two blanks, in one or
// more styles ("a" highlighted and "," plain make one word).
struct Fragment {
    std::string Text;
    bool Em;
};
using Word = std::vector<Fragment>;

std::vector<Word> WordsOf(std::string_view text)
{
    std::vector<Word> words(1);
    bool em = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(kEmOpen) || text.substr(i).starts_with(kEmClose)) {
            em = text.substr(i).starts_with(kEmOpen);
            i += em ? kEmOpen.size() : kEmClose.size();
        } else if (text[i] == ' ') {
            if (!words.back().empty())
                words.emplace_back();
            ++i;
        } else {
            Word& word = words.back();
            if (word.empty() || word.back().Em != em)
                word.push_back({"", em});
            word.back().Text += text[i++];
        }
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

std::string WithoutMarks(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(kEmOpen))
            i += kEmOpen.size();
        else if (text.substr(i).starts_with(kEmClose))
            i += kEmClose.size();
        else
            plain += text[i++];
    }
    return plain;
}

// Where a line at this top may run: from `left` to the right margin, or to
// the first control in the way; a control at the line's start moves the
// start past it.
std::pair<int, int> LineSpan(const std::vector<TBounds>& obstacles, int left, int top, int height)
{
    std::vector<TBounds> inTheWay;
    for (const TBounds& b : obstacles)
        if (b.Top < top + height && b.Top + b.Height > top)
            inTheWay.push_back(b);
    std::sort(inTheWay.begin(), inTheWay.end(),
              [](const TBounds& a, const TBounds& b) { return a.Left < b.Left; });
    int start = left, end = TForm::kClientWidth - kMargin;
    for (const TBounds& b : inTheWay) {
        if (b.Left + b.Width + kMargin <= start)
            continue;
        if (b.Left - kMargin - start >= kShortestLine) {
            end = b.Left - kMargin;
            break;
        }
        start = b.Left + b.Width + kMargin;
    }
    return {start, std::max(start, end)};
}

// Flows one paragraph's translation from `top`; returns the top of the line
// after it.
int FlowParagraph(TForm* parent, std::string_view translation, const FontSpec& plain,
                  const FontSpec& em, int left, int top, const std::vector<TBounds>& obstacles,
                  std::vector<TStaticText*>& texts)
{
    // Measuring texts; emptied afterwards and passed over by screen readers
    // (a form keeps its controls until it goes).
    auto* plainProbe = new TStaticText(parent, "Ág", TPoint{0, 0}, plain);
    auto* emProbe = new TStaticText(parent, "Ág", TPoint{0, 0}, em);
    auto width = [&](const Fragment& f) {
        return (f.Em ? *emProbe : *plainProbe).TextWidth(f.Text);
    };
    const int blank = plainProbe->TextWidth(" ");
    // A backend may not know a text's height before it is drawn (the page's
    // labels): at least the font's line.
    const int height = std::max({plainProbe->Height(), emProbe->Height(), plain.PixelHeight * 5 / 4,
                                 em.PixelHeight * 5 / 4});
    const int pitch = (height + kLinePitch - 1) / kLinePitch * kLinePitch;

    const std::vector<Word> words = WordsOf(translation);
    std::size_t next = 0;
    while (next < words.size()) {
        auto [start, end] = LineSpan(obstacles, left, top, height);
        // Words that fit, at least one.
        std::size_t last = next;
        int x = start;
        for (std::size_t w = next; w < words.size(); ++w) {
            int wordWidth = 0;
            for (const Fragment& f : words[w])
                wordWidth += width(f);
            const int after = x + (w == next ? 0 : blank) + wordWidth;
            if (w > next && after > end)
                break;
            x = after;
            last = w + 1;
        }
        // One static text per run of one style.
        std::string run;
        bool runEm = false;
        int runLeft = start, cursor = start;
        auto flush = [&] {
            if (!run.empty())
                texts.push_back(
                    new TStaticText(parent, run, TPoint{runLeft, top}, runEm ? em : plain));
            run.clear();
        };
        for (std::size_t w = next; w < last; ++w) {
            for (std::size_t f = 0; f < words[w].size(); ++f) {
                const Fragment& fragment = words[w][f];
                const bool blankBefore = f == 0 && w > next;
                if (fragment.Em != runEm || run.empty()) {
                    flush();
                    runEm = fragment.Em;
                    runLeft = cursor + (blankBefore ? blank : 0);
                } else if (blankBefore) {
                    run += ' ';
                }
                run += fragment.Text;
                cursor = runLeft + width({run, runEm});
            }
        }
        flush();
        next = last;
        top += pitch;
    }
    for (TStaticText* probe : {plainProbe, emProbe}) {
        probe->SetCaption("");
        probe->HideFromScreenReaders();
    }
    return top;
}

} // namespace

std::vector<TStaticText*> AddTextPieces(TForm* parent, const std::vector<TextPiece>& pieces,
                                        const char* face, int pixelHeight)
{
    std::vector<TStaticText*> texts;
    texts.reserve(pieces.size());
    for (const TextPiece& piece : pieces)
        texts.push_back(new TStaticText(parent, piece.Text, TPoint{piece.Left, piece.Top},
                                        StyleOf(piece, face, pixelHeight)));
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
        const int gap = StartsWithPunctuation(piece->Caption()) ? 0 : before->TextWidth(" ");
        piece->MoveTo(before->Left() + before->TextWidth(before->Caption()) + gap, piece->Top());
    }
}

std::vector<std::string> ParagraphSources(const TextBlockDesign& design)
{
    std::vector<std::string> sources;
    for (const Paragraph& p : ParagraphsOf(design)) {
        const FontSpec plain = StyleOf(design.Pieces[p.Begin], "", 0);
        std::string source;
        for (std::size_t i = p.Begin; i < p.End; ++i) {
            const TextPiece& piece = design.Pieces[i];
            if (i > p.Begin && !StartsWithPunctuation(piece.Text))
                source += ' ';
            const bool em = !SameStyle(StyleOf(piece, "", 0), plain);
            source += em ? std::string(kEmOpen) + piece.Text + std::string(kEmClose)
                         : std::string(piece.Text);
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

TextBlock AddTextBlock(TForm* parent, const TextBlockDesign& design, const char* face,
                       int pixelHeight)
{
    TextBlock block;
    const std::vector<Paragraph> paragraphs = ParagraphsOf(design);
    const std::vector<std::string> sources = ParagraphSources(design);
    std::vector<std::size_t> leads; // the first text of each paragraph, in block.Texts
    if (i18n::Language() == i18n::kSourceLanguage) {
        block.Texts = AddTextPieces(parent, design.Pieces, face, pixelHeight);
        block.ByPiece = block.Texts;
        for (const Paragraph& p : paragraphs)
            leads.push_back(p.Begin);
    } else {
        std::vector<TBounds> obstacles;
        for (TComponent* component : parent->Components())
            if (auto* control = dynamic_cast<TControl*>(component))
                obstacles.push_back(control->Bounds());
        int top = 0;
        block.ByPiece.assign(design.Pieces.size(), nullptr);
        for (std::size_t n = 0; n < paragraphs.size(); ++n) {
            const Paragraph& p = paragraphs[n];
            const TextPiece& first = design.Pieces[p.Begin];
            const FontSpec plain = StyleOf(first, face, pixelHeight);
            FontSpec em = plain;
            for (std::size_t i = p.Begin; i < p.End; ++i)
                if (!SameStyle(StyleOf(design.Pieces[i], face, pixelHeight), plain)) {
                    em = StyleOf(design.Pieces[i], face, pixelHeight);
                    break;
                }
            const std::size_t lead = block.Texts.size();
            top = FlowParagraph(parent, i18n::Tr(std::string_view(sources[n])), plain, em,
                                first.Left, std::max(top, first.Top), obstacles, block.Texts);
            leads.push_back(lead);
            for (std::size_t i = p.Begin; i < p.End; ++i) {
                const bool isEm = !SameStyle(StyleOf(design.Pieces[i], face, pixelHeight), plain);
                for (std::size_t t = lead; t < block.Texts.size() && !block.ByPiece[i]; ++t)
                    if (!isEm || SameStyle(em, plain) || block.Texts[t]->FontColor() == em.Color)
                        block.ByPiece[i] = block.Texts[t];
            }
        }
    }
    // A screen reader reads each paragraph whole, from its first text.
    for (std::size_t n = 0; n < leads.size(); ++n) {
        const std::size_t end = n + 1 < leads.size() ? leads[n + 1] : block.Texts.size();
        if (leads[n] >= end)
            continue;
        block.Texts[leads[n]]->ReadAsParagraph(
            WithoutMarks(i18n::Tr(std::string_view(sources[n]))));
        for (std::size_t t = leads[n] + 1; t < end; ++t)
            block.Texts[t]->HideFromScreenReaders();
    }
    return block;
}

} // namespace zorbelin::toolkit
