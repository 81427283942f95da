#include "IntroForm.h"

#include "toolkit/Fonts.h"

namespace zorbelin::intro {

using namespace toolkit;

TIntroForm::TIntroForm(const IntroContent& content, std::function<TForm*()> simulation)
    : simulation_(std::move(simulation))
{
    StaticText1 = new TStaticText(this, content.Heading, TPoint{32, 16},
                                  FontSpec{kTahoma, 23, true, core::colors::Red});
    const FontSpec buttonFont{kWindowFace, 11, true, std::nullopt};
    BitBtn1 = new TBitBtn(this, "Spustit", TBounds{48, 472, 75, 25}, buttonFont, TBitBtnKind::bkOK);
    BitBtn2 =
        new TBitBtn(this, "Konec", TBounds{48, 520, 75, 25}, buttonFont, TBitBtnKind::bkAbort);
    StaticText27 = new TStaticText(this, "Zorbelin 1.0 · 2026", TPoint{712, 8},
                                   FontSpec{kWindowFace, 13, false, core::colors::Navy});
    TextLines = AddTextPieces(this, content.Text, kWindowFace, 16);
    Image1 = new TImage(this, content.Picture.Bounds);
    Image1->LoadPicture(content.Picture.Resource);
    Image1->SetAccessibleName(content.Picture.Description);
    if (content.Caption)
        Caption = new TStaticText(
            this, content.Caption->Text, content.Caption->TopLeft,
            FontSpec{kWindowFace, content.Caption->PixelHeight, false, core::colors::Navy});
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    SetTabOrder({BitBtn1, BitBtn2});
}

void TIntroForm::BitBtn1Click()
{
    // Closing a modal window only records Cancel: this screen's showing ends
    // as soon as the simulation's showing has ended and this handler returns.
    Close();
    simulation_()->ShowModal();
}

void TIntroForm::BitBtn2Click() { Close(); }

TStaticText* PieceAt(const std::vector<TStaticText*>& lines, const std::vector<TextPiece>& table,
                     int left, int top)
{
    // By the designed place: the flow may have moved the piece.
    for (std::size_t i = 0; i < table.size() && i < lines.size(); ++i)
        if (table[i].Left == left && table[i].Top == top)
            return lines[i];
    return nullptr;
}

} // namespace zorbelin::intro
