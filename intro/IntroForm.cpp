#include "IntroForm.h"

#include "i18n/Tr.h"
#include "toolkit/Fonts.h"

namespace zorbelin::intro {

using namespace toolkit;

TIntroForm::TIntroForm(const IntroContent& content, std::function<TForm*()> simulation)
    : simulation_(std::move(simulation)), content_(content)
{
    StaticText1 = new TStaticText(this, i18n::Tr(content.Heading), TPoint{32, 16},
                                  FontSpec{kTahoma, 23, true, core::colors::Red});
    const FontSpec buttonFont{kWindowFace, 11, true, std::nullopt};
    BitBtn1 = new TBitBtn(this, i18n::Tr("Spustit"), TBounds{48, 472, 75, 25}, buttonFont,
                          TBitBtnKind::bkOK);
    BitBtn2 = new TBitBtn(this, i18n::Tr("Konec"), TBounds{48, 520, 75, 25}, buttonFont,
                          TBitBtnKind::bkAbort);
    StaticText27 = new TStaticText(this, i18n::Tr("Zorbelin 1.0 · 2026"), TPoint{712, 8},
                                   FontSpec{kWindowFace, 13, false, core::colors::Navy});
    Image1 = new TImage(this, content.Picture.Bounds);
    Image1->LoadPicture(content.Picture.Resource);
    Image1->SetAccessibleName(i18n::Tr(content.Picture.Description));
    if (content.Caption)
        Caption = new TStaticText(
            this, i18n::Tr(content.Caption->Text), content.Caption->TopLeft,
            FontSpec{kWindowFace, content.Caption->PixelHeight, false, core::colors::Navy});
    // Last: in other languages the text flows around the other controls.
    const TextBlock block = AddTextBlock(this, content.Text, kWindowFace, 16);
    TextLines = block.Texts;
    byPiece_ = block.ByPiece;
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

TStaticText* TIntroForm::PieceAt(int left, int top) const
{
    // By the designed place: the flow may have moved the piece.
    const auto& table = content_.Text.Pieces;
    for (std::size_t i = 0; i < table.size() && i < byPiece_.size(); ++i)
        if (table[i].Left == left && table[i].Top == top)
            return byPiece_[i];
    return nullptr;
}

} // namespace zorbelin::intro
