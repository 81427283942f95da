/*
 * Builds the introduction screen for the model with 180 particles, whose text leads through
 * melting, boiling and the way back. The work is done by TIntroForm: the constructor passes it the
 * constant table and a function that returns Form9, then sets the translated accessible name.
 */
#include "Unit8.h"

#include "crystal/ui/Unit9.h"
#include "i18n/Tr.h"

// Null until assigned; the constructor below does not set it.
TForm8* Form8 = nullptr;

namespace {

// Sentences run on from piece to piece, so a change in wording may mean breaking the following
// rows anew by hand. The numbers 48, 144 and 264 after the pieces repeat the y of rows that open a
// new passage; a moved row needs its number moved as well.
const zorbelin::intro::IntroContent kContent{
    "Gelvany a fázové přeměny",
    {{
         {8, 48,
          "Tento program je v podstatě stejný jako Gelvany 1, jediný rozdíl je v počtu a velikosti částic:"},
         {8, 72,
          "zde jsou mnohem menší a je jich 180. Cílem programu je ukázat podstatu fázových přeměn, k nimž"},
         {8, 96,
          "dochází při změnách teploty. Měnit lze i mřížkovou konstantu, zpočátku ji však ponechte"},
         {8, 120, "beze změny na hodnotě 2."},
         {8, 144,
          "Při teplotě 1 se částice vždy snaží zaujmout nějakou pravidelnou strukturu. Ačkoli je vidět jejich"},
         {8, 168,
          "neustálý tepelný pohyb, zůstávají v pravidelně se opakujících polohách – to je pevná látka."},
         {8, 192,
          "Zvýšením teploty na 3 se pravidelná struktura rozpadne a částice se volně pohybují, zůstávají však"},
         {8, 216,
          "pohromadě uprostřed obrazovky, protože je mezimolekulové síly stále drží v určitém objemu: z pevné"},
         {8, 240, "látky se stala kapalina, která si nezachovává tvar, ale stále má svůj objem."},
         {8, 264,
          "Zvýšením teploty na maximum se částice rozletí po celé obrazovce: látka už nemá stálý objem, je to plyn."},
         {8, 288,
          "Snížíme-li teplotu opět na 3, částice ztratí kinetickou energii a mezimolekulové síly je znovu stáhnou"},
         {8, 312,
          "do jednoho shluku uprostřed obrazovky: látka zkapalněla. Snížíme-li teplotu dále na 1, částice pomalu"},
         {8, 336, "znovu zaujmou pravidelný tvar: látka ztuhla."},
     },
     {48, 144, 264}},
    {"stm.jpg",
     {544, 368, 233, 225},
     "Snímek krystalické mřížky kovu z tunelového mikroskopu, pravidelné řady atomů"},
    zorbelin::intro::CaptionSpec{
        "Krystalická mřížka kovu. Záběr z STM zvětšeno 15 000 000 x.", {176, 392}, 13},
};

} // namespace

// The function looks Form9 up at the time of the call, so the order in which the two forms are
// created does not matter here.
TForm8::TForm8() : TIntroForm(kContent, [] { return Form9; })
{
    SetAccessibleName(zorbelin::i18n::Tr("Gelvany 2 – úvod"));
}
