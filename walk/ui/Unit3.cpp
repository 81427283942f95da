#include "Unit3.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"

using namespace zorbelin;

TForm3* Form3 = nullptr;

namespace Unit3 {
namespace {

model::Simulation simulation(model::ModelKind::Brownian);

core::Canvas& Surface() { return Form3->Image1->Canvas(); }

void EraseParticles() { simulation.EraseParticles(Surface()); }
void DrawParticles() { simulation.DrawParticles(Surface()); }
void ApplyTemperature()
{
    simulation.SetTemperature(Form3->ScrollBar1->Position());
    Form3->ShowTemperature(simulation.Temperature());
}
void GenerateParticles()
{
    simulation.Generate(Form3->ScrollBar1->Position(), 0, core::ProgramGenerator());
    Form3->ShowTemperature(simulation.Temperature());
}
void JitterStep() { simulation.JitterStep(core::ProgramGenerator(), Surface()); }

} // namespace

const walk::WalkState& Model() { return *simulation.Walk(); }

} // namespace Unit3

TForm3::TForm3() : TSimulationForm(frame::kLayout3)
{
    Image1->SetAccessibleName(i18n::Tr("Brownův pohyb: pole s 10 velkými částicemi"));
}

void TForm3::EraseParticles() { Unit3::EraseParticles(); }
void TForm3::DrawParticles() { Unit3::DrawParticles(); }
void TForm3::ApplyTemperature() { Unit3::ApplyTemperature(); }
void TForm3::GenerateParticles() { Unit3::GenerateParticles(); }
void TForm3::Step() { Unit3::JitterStep(); }
