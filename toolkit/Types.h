// The small value types the windows give the form layer: points and bounds
// in client pixels at 96 dpi, text as UTF-8, colours, and the program icon.
#pragma once

#include "core/Canvas.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorbelin::toolkit {

struct TPoint {
    int X = 0;
    int Y = 0;
};

// A control's place: left, top, width and height, as the layout tables give.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

using TColor = core::Color;

// Font settings of a text control; no colour means the system's window-text
// colour.
struct FontSpec {
    const char* Face;
    int PixelHeight;
    bool Bold;
    std::optional<core::Color> Color;
};

// A push button's kind: OK and Abort carry a stock picture and a ModalResult.
enum class TBitBtnKind { bkCustom, bkOK, bkAbort };

// The keys whose meaning the form layer decides (TForm::KeyPressed); a
// backend reports them and leaves every other key to its own controls.
enum class TKey { Enter, Tab, Escape, Space, Left, Right, Up, Down, PageUp, PageDown, Home, End };

// ModalResult values.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3 };

// The program's icon: one built-in picture per square size, by picture name.
struct TIcon {
    std::vector<std::pair<int, std::string>> Sizes;
};

} // namespace zorbelin::toolkit
