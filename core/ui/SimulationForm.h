// The frame the four simulation windows share: the field, the temperature
// scroll bar and its read-out, "Generování", "Start"/"Stop", "Menu" and the
// step timer, with their handlers.
#pragma once

#include "model/ModelTable.h"
#include "model/Simulation.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

#include <cstdint>

namespace zorbelin::frame {

// Moves a label left, if its text is too long for its designed place, so
// that it ends just before the control it names, which starts at controlLeft.
void KeepLabelBefore(toolkit::TLabel* label, int controlLeft);

// Where a window puts the frame's controls. Image1's size and ScrollBar1's
// maximum are the model's (model/ModelTable.h).
struct SimulationLayout {
    model::ModelKind Model;
    int RowTop; // buttons, labels and scroll bar
    int BitBtn1Left;
    int BitBtn2Left;
    int BitBtn3Left;
    int Label1Left;
    int ScrollBar1Left;
    int Label2Left;
    int TemperatureFontHeight; // Label1 and Label2
    int Label3Left;
};

using enum model::ModelKind;
//                                        model       row  Btn1 Btn2 Btn3 Lbl1 Scr1 Lbl2 font Lbl3
inline constexpr SimulationLayout kLayout3{Brownian, 544, 72, 168, 264, 480, 560, 689, 16, 728};
inline constexpr SimulationLayout kLayout5{Diffusion, 544, 72, 168, 264, 480, 560, 689, 16, 728};
inline constexpr SimulationLayout kLayout7{Crystal1, 568, 72, 160, 248, 480, 560, 689, 16, 736};
inline constexpr SimulationLayout kLayout9{Crystal2, 568, 40, 120, 200, 288, 344, 481, 11, 736};

inline constexpr int kImageLeft = 8;
inline constexpr int kImageTop = 24;
inline constexpr int kButtonWidth = 75;
inline constexpr int kButtonHeight = 25;
inline constexpr int kScrollBarWidth = 121;
inline constexpr int kScrollBarHeight = 17;
inline constexpr int kLabel3Top = 8;
inline constexpr int kTimerInterval = 1;

// The frame runs the window's model: its handlers go through the unit's
// Simulation, which keeps the order of a layout and of a tick.
class TSimulationForm : public toolkit::TForm {
public:
    TSimulationForm(const SimulationLayout& layout, model::Simulation& simulation);

    // The model the window shows, to read.
    const model::Simulation& Shown() const { return Simulation; }

    toolkit::TImage* Image1;
    toolkit::TLabel* Label1;
    toolkit::TLabel* Label2;
    toolkit::TLabel* Label3;
    toolkit::TScrollBar* ScrollBar1;
    toolkit::TBitBtn* BitBtn1;
    toolkit::TBitBtn* BitBtn2;
    toolkit::TBitBtn* BitBtn3;
    toolkit::TTimer* Timer1;

    // 1 while "Start" has switched the step timer on.
    std::int32_t Running = 0;

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void ScrollBar1Change();
    void Timer1Timer();

    // Label2: the temperature in decimal.
    void ShowTemperature(std::int64_t temperature);

protected:
    // The window's particle procedures, bound to its model, field and scroll
    // bars.
    void EraseParticles() { Simulation.EraseParticles(Image1->Canvas()); }
    void DrawParticles() { Simulation.DrawParticles(Image1->Canvas()); }
    void ApplyTemperature();
    void GenerateParticles();
    void DynamicsStep() { Simulation.DynamicsStep(Image1->Canvas()); }
    void JitterStep() { Simulation.JitterStep(core::ProgramGenerator(), Image1->Canvas()); }

    // ScrollBar2's position in a window with the lattice scroll bar.
    virtual std::int32_t LatticePosition() const { return 0; }
    // The read-outs of the settings a layout has read: Label2, and whatever
    // a window adds.
    virtual void ShowSettings();

    void SetStartCaption(bool running);

    model::Simulation& Simulation;
};

} // namespace zorbelin::frame
