// The main menu: heading, the text on the particle structure of matter, the
// microscope photograph and the buttons that open the four models.
#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <vector>

class TForm1 : public zorbelin::toolkit::TForm {
public:
    TForm1();

    zorbelin::toolkit::TStaticText* StaticText1;
    zorbelin::toolkit::TStaticText* StaticText27;
    zorbelin::toolkit::TStaticText* StaticText31;
    zorbelin::toolkit::TStaticText* StaticText32;
    std::vector<zorbelin::toolkit::TStaticText*> TextLines;
    zorbelin::toolkit::TImage* Image1;
    zorbelin::toolkit::TBitBtn* BitBtn1;
    zorbelin::toolkit::TBitBtn* BitBtn2;
    zorbelin::toolkit::TBitBtn* BitBtn3;
    zorbelin::toolkit::TBitBtn* BitBtn4;
    zorbelin::toolkit::TBitBtn* BitBtn5;

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
};

extern TForm1* Form1;
