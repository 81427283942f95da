/*
 * Hands TIntroForm the diffusion introduction, a constant table of text and one picture, then
 * picks the red subheading out of the finished text as StaticText3.
 */
#include "Unit4.h"

#include "i18n/Tr.h"
#include "toolkit/Fonts.h"
#include "walk/ui/Unit5.h"

TForm4* Form4 = nullptr;

namespace {

using zorbelin::core::colors::Red;
using zorbelin::toolkit::kTahoma;

// Two pieces share top 168, the second starting at 456 to continue the row. The piece at (24, 200)
// is the one that sets its own color, face and size. The last row is at 416, above the picture,
// which starts at 440. With nullopt for the caption, the base form's Caption stays null.
const zorbelin::intro::IntroContent kContent{
    "Difúze",
    {{
         {8, 48,
          "Difúze je pronikání částic jedné látky mezi částice látky druhé. Nejběžnějším příkladem je louhování"},
         {8, 72,
          "čaje v horké vodě. Příčinou difúze je neuspořádaný pohyb molekul, při kterém se molekuly obou látek"},
         {8, 96,
          "promíchávají. Stejně difundují i plyny: plyn se vždy volně rozptýlí mezi molekulami jiného plynu. Proto"},
         {8, 120,
          "můžeme vůni, je-li vonné látky dost, cítit v každém koutě místnosti – její molekuly se v ní rovnoměrně"},
         {8, 144,
          "rozptýlí. Čím rychleji se molekuly pohybují, tím rychleji difúze probíhá. To známe i z běžné zkušenosti: čaj"},
         {8, 168, "se v horké vodě vyluhuje mnohem rychleji než ve studené."},
         {456, 168, "Difúzi známe i u pevných látek."},
         {24, 200, "Difúze a entropie", Red, true, kTahoma, 23},
         {8, 248,
          "Následující program vykreslí 500 částic. Uprostřed okna je svislá čára; částice vlevo od ní jsou"},
         {8, 272,
          "červené, částice vpravo modré. Po spuštění konají stejný neuspořádaný tepelný pohyb jako v modelu"},
         {8, 296,
          "Brownova pohybu a je vidět, jak se obě barvy postupně promíchávají – tím rychleji, čím je teplota vyšší."},
         {8, 320,
          "Program nepočítá s žádnými mezimolekulovými silami ani s náhodnými srážkami; každá částice se pohybuje,"},
         {8, 344,
          "jako by byla na obrazovce sama. Přesto se částice nikdy samy neuspořádají, například se neshromáždí"},
         {8, 368,
          "všechny v jedné polovině ani se znovu neroztřídí podle barev, protože pravděpodobnost takového stavu"},
         {8, 392,
          "je nepatrně malá, i když to v principu vyloučeno není. Na tom lze vysvětlit entropii, míru neuspořádanosti,"},
         {8, 416, "a druhý termodynamický zákon v jeho různých formulacích."},
     },
     {48, 200, 248, 320}},
    {"glasses.jpg",
     {440, 440, 401, 153},
     "Pět sklenic vody, v nichž se šíří fialové barvivo, od pramínků po rovnoměrnou barvu"},
    std::nullopt,
};

} // namespace

// Form5 is read when the start button is clicked, so it may still be null while this window is
// built.
TForm4::TForm4() : TIntroForm(kContent, [] { return Form5; })
{
    SetAccessibleName(zorbelin::i18n::Tr("Difúze – úvod"));
    // The search goes by the place in the table, even where another language has moved the text,
    // so these numbers must equal the subheading's; without a match StaticText3 would be null. The
    // base constructor has already filled the list searched.
    StaticText3 = PieceAt(24, 200);
}
