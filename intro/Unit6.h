// The introduction screen of the first crystal model.
#pragma once

#include "intro/IntroForm.h"

class TForm6 : public zorbelin::intro::TIntroForm {
public:
    TForm6();

    zorbelin::toolkit::TStaticText* StaticText4;  // the letter a
    zorbelin::toolkit::TStaticText* StaticText15; // "Generování"
};

extern TForm6* Form6;
