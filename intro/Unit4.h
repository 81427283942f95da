// The introduction screen of diffusion.
#pragma once

#include "intro/IntroForm.h"

class TForm4 : public zorbelin::intro::TIntroForm {
public:
    TForm4();

    zorbelin::toolkit::TStaticText* StaticText3;
};

extern TForm4* Form4;
