// The frame of the four introduction screens: heading, text, picture,
// "Spustit" that opens the model and "Konec" that returns to the menu.
#pragma once

#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "toolkit/TextBlock.h"

#include <functional>
#include <optional>
#include <vector>

namespace zorbelin::intro {

struct PictureSpec {
    const char* Resource; // a built-in picture's name
    toolkit::TBounds Bounds;
    const char* Description; // what a screen reader says of it
};

struct CaptionSpec {
    const char* Text;
    toolkit::TPoint TopLeft;
    int PixelHeight;
};

struct IntroContent {
    const char* Heading;
    toolkit::TextBlockDesign Text; // 16-pixel lines
    PictureSpec Picture;
    std::optional<CaptionSpec> Caption;
};

class TIntroForm : public toolkit::TForm {
public:
    // simulation: the window "Spustit" shows.
    TIntroForm(const IntroContent& content, std::function<toolkit::TForm*()> simulation);

    toolkit::TStaticText* StaticText1;
    toolkit::TStaticText* StaticText27;
    toolkit::TBitBtn* BitBtn1;
    toolkit::TBitBtn* BitBtn2;
    toolkit::TImage* Image1;
    toolkit::TStaticText* Caption = nullptr; // StaticText31 or StaticText32
    std::vector<toolkit::TStaticText*> TextLines;

    // The text showing the piece that the table puts at (left, top), if any.
    toolkit::TStaticText* PieceAt(int left, int top) const;

    void BitBtn1Click();
    void BitBtn2Click();

private:
    std::function<toolkit::TForm*()> simulation_;
    const IntroContent& content_;
    std::vector<toolkit::TStaticText*> byPiece_;
};

} // namespace zorbelin::intro
