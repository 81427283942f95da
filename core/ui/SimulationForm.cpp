#include "SimulationForm.h"

#include "i18n/Tr.h"
#include "toolkit/Fonts.h"

namespace zorbelin::frame {

using namespace toolkit;
using namespace core;

namespace {
// Credit line shown in the field's top-right corner.
const char* const kCredit = "Zorbelin 1.0";
// The least room between a label and the scroll bar it names.
constexpr int kLabelGap = 6;
} // namespace

void KeepLabelBefore(TLabel* label, int controlLeft)
{
    // The designed places fit the Czech words; a longer translation keeps
    // its end before the control and grows to the left.
    if (label->Left() + label->Width() + kLabelGap > controlLeft)
        label->MoveTo(controlLeft - kLabelGap - label->Width(), label->Top());
}

TSimulationForm::TSimulationForm(const SimulationLayout& l, model::Simulation& simulation)
    : Simulation(simulation)
{
    const FontSpec temperatureFont{kWindowFace, l.TemperatureFontHeight, true, colors::Red};
    const FontSpec buttonFont{kWindowFace, 11, true, colors::Navy};
    const model::ModelInfo& m = model::Info(l.Model);

    Image1 = new TImage(this, TBounds{kImageLeft, kImageTop, m.FieldWidth, m.FieldHeight});
    Label1 =
        new TLabel(this, i18n::Tr("Teplota:"), TPoint{l.Label1Left, l.RowTop}, temperatureFont);
    Label2 = new TLabel(this, "", TPoint{l.Label2Left, l.RowTop}, temperatureFont);
    Label3 = new TLabel(this, i18n::Tr(kCredit), TPoint{l.Label3Left, kLabel3Top},
                        FontSpec{kWindowFace, 11, false, std::nullopt});
    ScrollBar1 =
        new TScrollBar(this, TBounds{l.ScrollBar1Left, l.RowTop, kScrollBarWidth, kScrollBarHeight},
                       model::kMinTemperature, m.MaxTemperature, model::kMinTemperature);
    BitBtn1 =
        new TBitBtn(this, i18n::Tr("Generování"),
                    TBounds{l.BitBtn1Left, l.RowTop, kButtonWidth, kButtonHeight}, buttonFont);
    BitBtn2 = new TBitBtn(this, i18n::Tr("Start"),
                          TBounds{l.BitBtn2Left, l.RowTop, kButtonWidth, kButtonHeight},
                          FontSpec{kWindowFace, 11, true, colors::Red});
    BitBtn3 = new TBitBtn(this, i18n::Tr("Menu"),
                          TBounds{l.BitBtn3Left, l.RowTop, kButtonWidth, kButtonHeight},
                          FontSpec{kWindowFace, 11, true, colors::Green});
    KeepLabelBefore(Label1, l.ScrollBar1Left);
    Timer1 = new TTimer(this, kTimerInterval);
    ScrollBar1->SetAccessibleName(i18n::Tr("Teplota"));
    Label2->SetReadOutOf(i18n::Tr("Teplota"));

    OnShow = [this] { FormShow(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    SetTabOrder({ScrollBar1, BitBtn1, BitBtn2, BitBtn3});
}

void TSimulationForm::SetStartCaption(bool running)
{
    BitBtn2->SetCaption(i18n::Tr(running ? "Stop" : "Start"));
    BitBtn2->SetFontColor(running ? colors::Maroon : colors::Red);
}

void TSimulationForm::ShowTemperature(std::int64_t temperature)
{
    Label2->SetCaption(DecimalText(temperature));
}

void TSimulationForm::ShowSettings() { ShowTemperature(Simulation.Temperature()); }

void TSimulationForm::ApplyTemperature()
{
    Simulation.SetTemperature(ScrollBar1->Position());
    ShowTemperature(Simulation.Temperature());
}

void TSimulationForm::GenerateParticles()
{
    Simulation.Generate(ScrollBar1->Position(), LatticePosition(), Image1->Width(),
                        Image1->Height(), ProgramGenerator());
    ShowSettings();
}

void TSimulationForm::FormShow()
{
    Timer1->SetEnabled(false);
    Running = 0;
    SetStartCaption(false);
    BitBtn1Click();
}

void TSimulationForm::BitBtn1Click()
{
    Simulation.Layout(ScrollBar1->Position(), LatticePosition(), ProgramGenerator(),
                      Image1->Canvas());
    ShowSettings();
}

void TSimulationForm::BitBtn2Click()
{
    if (Running == 0) {
        Timer1->SetEnabled(true);
        Running = 1;
        SetStartCaption(true);
    } else {
        Timer1->SetEnabled(false);
        Running = 0;
        SetStartCaption(false);
    }
}

void TSimulationForm::BitBtn3Click() { Close(); }

void TSimulationForm::ScrollBar1Change() { ApplyTemperature(); }

// A closed window's model is never seen again (its next showing makes a new
// layout), yet ticking it would slow every other window: its timer stops at
// the first tick after closing, by "Menu" or the close box alike. Its lookup
// tables go too (crystal 2's are 26 MB); the next showing makes them again.
void TSimulationForm::Timer1Timer()
{
    if (!Visible()) {
        Timer1->SetEnabled(false);
        Simulation.ReleaseTables();
        return;
    }
    Simulation.Tick(ProgramGenerator(), Image1->Canvas());
}

} // namespace zorbelin::frame
