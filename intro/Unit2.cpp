/*
 * Hands TIntroForm a constant table with the text and picture of the Brownian motion introduction,
 * and a function giving the window that its start button shows.
 */
#include "Unit2.h"

#include "i18n/Tr.h"
#include "walk/ui/Unit3.h"

TForm2* Form2 = nullptr;

namespace {

// Each text piece begins with its left and top in pixels, 24 pixels from row to row. From top 240
// the rows are shorter, as the picture covers x 552 to 849 from that height down. The base form
// keeps a reference to this table, so it must outlive the window. The heading, caption and picture
// description are also lookup keys: after a change here they show in Czech until the catalogs have
// the new key.
const zorbelin::intro::IntroContent kContent{
    "Brownův pohyb",
    {{
         {8, 48,
          "Roku 1827 pozoroval skotský botanik pod mikroskopem drobná zrnka v šťávě rostlin."},
         {8, 72,
          "Všiml si, že se bez ustání nepravidelně chvějí a pohybují. Nejprve je považoval za živé organismy,"},
         {8, 96,
          "brzy však zjistil, že úplně stejně se chvěje i usazenina v kapce kalné vody. Tento pohyb nikdy"},
         {8, 120,
          "neustával. Botanik jej pečlivě popsal, jeho podstatu však vysvětlit nedokázal a vysvětlení se"},
         {8, 144, "už nedožil – to přišlo až mnoho let po jeho smrti."},
         {8, 168,
          "Později byly nalezeny nerosty, v nichž byly před dávnými věky uzavřeny kapky vody, a i v této"},
         {8, 192,
          "kapalině byl pohyb pozorován. Jeho příčinou je neustálý pohyb molekul kapaliny, které do malých"},
         {8, 216,
          "částeček v kapalině neuspořádaně narážejí. Tomuto pohybu říkáme tepelný pohyb molekul a jeho"},
         {8, 240, "velikost vyjadřuje teplota. Protože v každém okamžiku narazí z různých"},
         {8, 264, "stran různý počet molekul, jejich nárazy se navzájem nevyrovnají,"},
         {8, 288, "a tak se drobné částečky stále pohybují – tím více, čím jsou menší."},
         {8, 312, "Přímé potvrzení podstaty tohoto jevu však dlouho chybělo; byly jen"},
         {8, 336, "domněnky, protože molekuly jsou nepatrně malé. Teprve roku 1905 byl"},
         {8, 360, "neuspořádaný pohyb částic matematicky popsán a vysvětlen. Díky tomu"},
         {8, 384, "se poprvé podařilo určit hodnotu konstanty, která spojuje energii"},
         {8, 408, "molekul s teplotou, a z ní pak například i počet a velikost molekul"},
         {8, 432, "v roztoku."},
     },
     {48, 168, 312}},
    {"brown.jpg", {552, 240, 297, 353}, "Portrét staršího muže v tmavém kabátě a bílém nákrčníku"},
    zorbelin::intro::CaptionSpec{"Robert Brown", {432, 560}, 16},
};

} // namespace

// The lambda reads Form3 at the click, not here, so that window may be created after this one.
TForm2::TForm2() : TIntroForm(kContent, [] { return Form3; })
{
    SetAccessibleName(zorbelin::i18n::Tr("Brownův pohyb – úvod"));
}
