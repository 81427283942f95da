// The introduction screen of the second crystal model.
#pragma once

#include "intro/IntroForm.h"

class TForm8 : public zorbelin::intro::TIntroForm {
public:
    TForm8();
};

extern TForm8* Form8;
