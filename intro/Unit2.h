// The introduction screen of Brownian motion.
#pragma once

#include "intro/IntroForm.h"

class TForm2 : public zorbelin::intro::TIntroForm {
public:
    TForm2();
};

extern TForm2* Form2;
