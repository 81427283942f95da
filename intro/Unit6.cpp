/*
 * Builds the introduction screen for the crystal model with 8 particles out of one constant table.
 * The constructor hands kContent to TIntroForm together with a function that returns Form7, then
 * looks up two text pieces by their position. The table and the constructor therefore have to be
 * changed together.
 */
#include "Unit6.h"

#include "crystal/ui/Unit7.h"
#include "i18n/Tr.h"
#include "toolkit/Fonts.h"

// Null until assigned; the constructor below does not set it.
TForm6* Form6 = nullptr;

namespace {

using zorbelin::core::colors::Blue;
using zorbelin::core::colors::Red;
using zorbelin::toolkit::kMicrosoftSansSerif;

// Pieces with the same y form one row: the row at 96 is split at x 400 and 416 so that the letter
// a can be red. If a piece grows, the x of those to its right must move too.
const zorbelin::intro::IntroContent kContent{
    "Model vzniku krystalu",
    {{
         {8, 64,
          "Obrázek ukazuje, jak se mezimolekulová síla mění se vzdáleností. Částice, které se k sobě přiblíží na menší"},
         {8, 96, "vzdálenost, než je takzvaná mřížková konstanta"},
         {400, 96, "a", Red, true, kMicrosoftSansSerif},
         {416, 96, ", se"},
         {8, 120, "navzájem odpuzují; když se vzdálí víc, jsou přitahovány zpět."},
         {8, 144, "Následující model ukazuje 8 částic, které se díky tepelnému"},
         {8, 168, "pohybu neustále neuspořádaně pohybují. Mezimolekulové síly"},
         {8, 192, "je však přimějí zaujmout přesný tvar, a tak lze sledovat, jak"},
         {8, 216, "vzniká krystal. Je vidět, jak se některé částice snaží uniknout,"},
         {8, 240, "ale síly je vždy vrátí zpět."},
         {8, 264, "Pomocí tlačítka"},
         {136, 264, "\"Generování\"", Blue},
         {240, 264, "lze udělat mnoho pokusů;"},
         {8, 288, "výsledkem by měl být vždy stejný útvar."},
         {8, 312, "Při teplotách 1 až 3 zůstává útvar pevný. Kolem teploty 5 už"},
         {8, 336, "mají částice dost energie, aby opouštěly svá místa: krystal se"},
         {8, 360, "rozpadá a útvar se neustále mění. Při nejvyšších teplotách se"},
         {8, 384, "částice pohybují zcela neuspořádaně a v poli je drží jen stěny."},
         {8, 408, "Rozletět se jako plyn ale nemohou: osm částic se navzájem"},
         {8, 432, "odpuzuje a už od začátku zaplňuje celé pole."},
     },
     {64, 144, 264, 312}},
    {"force.jpg",
     {480, 96, 369, 345},
     "Graf mezimolekulové síly v závislosti na vzdálenosti; šipka a ukazuje mřížkovou konstantu"},
    std::nullopt,
};

} // namespace

// Form7 is read when the function is called, so it may still be null here.
TForm6::TForm6() : TIntroForm(kContent, [] { return Form7; })
{
    SetAccessibleName(zorbelin::i18n::Tr("Gelvany 1 – úvod"));
    // These coordinates must equal those of the red letter and the blue button name in kContent.
    StaticText4 = PieceAt(400, 96);
    StaticText15 = PieceAt(136, 264);
}
