/*
 * Builds the menu window completely in its constructor and then only reacts to clicks. Controls
 * are placed at fixed pixel positions designed for the Czech text; where another language is
 * chosen, the button width and the picture caption are adapted before the explanatory text is laid
 * out around them. Four buttons show forms that are reached through their global pointers, and the
 * fifth ends the application.
 */
#include "Unit1.h"

#include "i18n/Tr.h"
#include "intro/Unit2.h"
#include "intro/Unit4.h"
#include "intro/Unit6.h"
#include "intro/Unit8.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "toolkit/TextBlock.h"

using namespace zorbelin;
using namespace zorbelin::toolkit;

// Stays null until CreateForms hands it to the application to be created.
TForm1* Form1 = nullptr;

namespace {

constexpr core::Color kBlue = core::colors::Blue;

// The explanatory text, line by line (tops 24 pixels apart), in paragraphs;
// the model names that introduce the two crystal programs are blue.
const TextBlockDesign kText = {
    {
        {8, 48,
         "Dělíme-li látku na stále menší a menší části, musíme nakonec dojít k nejmenším částicím, které už"},
        {8, 72,
         "dále rozdělit nelze. Přemýšleli o tom již myslitelé starověkého Řecka a jeden z nich dal těmto částicím"},
        {8, 96,
         "jméno, které používáme dodnes: atomos, tedy nedělitelný. Tato myšlenka pak musela na dlouhou dobu"},
        {8, 120,
         "ustoupit a do popředí se vrátila až s rozvojem chemie v 17. století, kdy byly nepřímé důkazy postupně"},
        {8, 144,
         "nahrazovány důkazy přímějšími a jednoznačnějšími, jako je zákon stálých poměrů slučovacích"},
        {8, 168, "a Brownův pohyb."},
        {8, 192,
         "Následující programy mají doplnit představu o stavbě látek tím, že ukazují její nejznámější důkazy,"},
        {8, 216, "Brownův pohyb a difúzi. Oba tyto programy modelují"},
        {432, 216, "neuspořádaný tepelný pohyb částic a jeho"},
        {8, 240, "závislost na teplotě."},
        {8, 264, "Oba programy"},
        {120, 264, "\" Gelvany 1\"", kBlue},
        {216, 264, "a"},
        {232, 264, "\" Gelvany 2\"", kBlue},
        {328, 264, "modelují mimo tepelný pohyb"},
        {8, 288, "i mezimolekulové síly tak, jak je"},
        {256, 288, "ukazuje graf v prvním z nich, takže lze"},
        {8, 312, "sledovat, jak se pod jejich vlivem chovají jednotlivé atomy."},
        {8, 336, "Vznik krystalu předvádí hned první z nich,"},
        {336, 336, "a to program"},
        {432, 336, "\" Gelvany 1\"", kBlue},
        {8, 360, "totéž ve větším souboru atomů"},
        {264, 360, "pak druhý,"},
        {352, 360, "\" Gelvany 2\"", kBlue},
        {448, 360, "a v obou"},
        {8, 384, "lze měnit teplotu a sledovat, jak s ní sílí tepelný pohyb atomů."},
        {8, 408, "V programu Gelvany 2 lze navíc měnit i velikost mřížkové konstanty."},
        {376, 432, "Příjemné pozorování!"},
    },
    {48, 192, 264, 432}};

const FontSpec kButtonFont{kWindowFace, 11, true, std::nullopt};

// Between the photograph and the end of its caption.
constexpr int kCaptionGap = 8;

// The model buttons as designed fit the Czech names; other languages' names
// ("Brownian motion") get the room to the right of them, which is free.
int ModelButtonWidth() { return i18n::Language() == i18n::kSourceLanguage ? 97 : 121; }

} // namespace

// The order of the steps matters: the picture must exist before the caption is measured against
// it, and buttons and caption must have their final bounds before the text block flows around
// them. The members are plain pointers and the class declares no destructor, so nothing here
// deletes the controls; each is given this form as its first argument.
TForm1::TForm1()
{
    SetAccessibleName(i18n::Tr("Zorbelin – hlavní nabídka"));
    StaticText1 = new TStaticText(this, i18n::Tr("Zorbelin"), TPoint{32, 16},
                                  FontSpec{kTahoma, 23, true, core::colors::Red});
    StaticText27 = new TStaticText(this, i18n::Tr("Zorbelin 1.0 · 2026"), TPoint{712, 8},
                                   FontSpec{kWindowFace, 13, false, core::colors::Navy});
    Image1 = new TImage(this, TBounds{576, 248, 265, 337});
    Image1->LoadPicture("microscope.jpg");
    Image1->SetAccessibleName(
        i18n::Tr("Fotografie starého mosazného mikroskopu na otevřené dřevěné krabici"));
    StaticText31 = new TStaticText(this, i18n::Tr("Brownův mikroskop"), TPoint{416, 512},
                                   FontSpec{kWindowFace, 16, false, core::colors::Navy});
    StaticText32 =
        new TStaticText(this, i18n::Tr("Takovýmto mikroskopem pozoroval poprvé Brownův pohyb"),
                        TPoint{208, 544}, FontSpec{kWindowFace, 13, false, core::colors::Navy});
    // Czech keeps its place; a longer translation ends short of the
    // picture, reaching further left.
    const int captionEnd = Image1->Left() - kCaptionGap;
    // The width depends on the translation, so the control is asked for it. From 208 to the limit
    // of 576 - 8 = 568 there is room for 360 pixels: a caption of 400 would end at 608 and is
    // moved to 168, while one of 300 stays put.
    if (const int captionWidth = StaticText32->TextWidth(StaticText32->Caption());
        i18n::Language() != i18n::kSourceLanguage &&
        StaticText32->Left() + captionWidth > captionEnd)
        StaticText32->MoveTo(captionEnd - captionWidth, StaticText32->Top());

    // One width for all four model buttons keeps the column even: from 24 they end at 121 in Czech
    // and at 145 otherwise.
    const int width = ModelButtonWidth();
    BitBtn1 =
        new TBitBtn(this, i18n::Tr("Brownův pohyb"), TBounds{24, 440, width, 25}, kButtonFont);
    // Each button starts 32 pixels below the one before; at a height of 25 this leaves a gap of 7.
    BitBtn2 = new TBitBtn(this, i18n::Tr("Difúze"), TBounds{24, 472, width, 25}, kButtonFont);
    BitBtn3 = new TBitBtn(this, i18n::Tr("Gelvany 1"), TBounds{24, 504, width, 25}, kButtonFont);
    BitBtn4 = new TBitBtn(this, i18n::Tr("Gelvany 2"), TBounds{24, 536, width, 25}, kButtonFont);
    BitBtn5 = new TBitBtn(this, i18n::Tr("Konec"), TBounds{24, 568, 75, 25},
                          FontSpec{kWindowFace, 13, true, std::nullopt}, TBitBtnKind::bkAbort);
    // Last: in other languages the text flows around the other controls.
    TextLines = AddTextBlock(this, kText, kWindowFace, 16).Texts;
    // The handlers capture this form, so they must not be called after it is gone.
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    BitBtn4->OnClick = [this] { BitBtn4Click(); };
    BitBtn5->OnClick = [this] { BitBtn5Click(); };
    // Keyboard order follows the column from top to bottom.
    SetTabOrder({BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5});
}

// The form was created at start-up and the same object is shown on every click, so no new window
// is built here; the pointer is not tested and must have been set by CreateForms.
void TForm1::BitBtn1Click() { Form2->ShowModal(); }
void TForm1::BitBtn2Click() { Form4->ShowModal(); }
void TForm1::BitBtn3Click() { Form6->ShowModal(); }
void TForm1::BitBtn4Click() { Form8->ShowModal(); }
void TForm1::BitBtn5Click() { Application->Terminate(); }
