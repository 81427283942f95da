#include "Unit9.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"
#include "toolkit/Fonts.h"

using namespace zorbelin;

TForm9* Form9 = nullptr;

namespace Unit9 {
namespace {

model::Simulation simulation(model::ModelKind::Crystal2);

core::Canvas& Surface() { return Form9->Image1->Canvas(); }

void ShowLattice()
{
    const std::string text = core::DecimalText(simulation.LatticeSetting());
    Form9->Label5->SetCaption(text);
}

void EraseParticles() { simulation.EraseParticles(Surface()); }
void DrawParticles() { simulation.DrawParticles(Surface()); }
void ApplyTemperature()
{
    simulation.SetTemperature(Form9->ScrollBar1->Position());
    Form9->ShowTemperature(simulation.Temperature());
}
void ApplyLatticeSetting()
{
    simulation.SetLattice(Form9->ScrollBar2->Position());
    ShowLattice();
}
void GenerateParticles()
{
    simulation.Generate(Form9->ScrollBar1->Position(), Form9->ScrollBar2->Position(),
                        Form9->Image1->Width(), Form9->Image1->Height(), core::ProgramGenerator());
    Form9->ShowTemperature(simulation.Temperature());
    ShowLattice();
}
void DynamicsStep() { simulation.DynamicsStep(Surface()); }
void JitterStep() { simulation.JitterStep(core::ProgramGenerator(), Surface()); }

} // namespace

const crystal::CrystalState& Model() { return *simulation.Crystal(); }

} // namespace Unit9

namespace {
constexpr int kLatticeRowTop = 568;
} // namespace

TForm9::TForm9() : TSimulationForm(frame::kLayout9)
{
    using namespace toolkit;
    const FontSpec latticeFont{kWindowFace, 11, true, core::colors::Navy};
    Label4 =
        new TLabel(this, i18n::Tr("mřížková konstanta:"), TPoint{536, kLatticeRowTop}, latticeFont);
    Label5 = new TLabel(this, "Label5", TPoint{800, kLatticeRowTop}, latticeFont);
    ScrollBar2 = new TScrollBar(
        this, TBounds{664, kLatticeRowTop, frame::kScrollBarWidth, frame::kScrollBarHeight},
        model::kMinLattice, model::kMaxLattice, model::kDefaultLattice);
    frame::KeepLabelBefore(Label4, 664);
    ScrollBar2->OnChange = [this] { ScrollBar2Change(); };
    ScrollBar2->SetAccessibleName(i18n::Tr("Mřížková konstanta"));
    Label5->SetReadOutOf(i18n::Tr("Mřížková konstanta"));
    Image1->SetAccessibleName(i18n::Tr("Fázové přeměny: pole se 180 částicemi"));
    SetTabOrder({ScrollBar1, BitBtn1, BitBtn2, ScrollBar2, BitBtn3});
}

void TForm9::ScrollBar2Change() { Unit9::ApplyLatticeSetting(); }

void TForm9::EraseParticles() { Unit9::EraseParticles(); }
void TForm9::DrawParticles() { Unit9::DrawParticles(); }
void TForm9::ApplyTemperature() { Unit9::ApplyTemperature(); }
void TForm9::GenerateParticles() { Unit9::GenerateParticles(); }
void TForm9::Step()
{
    Unit9::DynamicsStep();
    Unit9::JitterStep();
}
