#include "Unit5.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"

using namespace zorbelin;

TForm5* Form5 = nullptr;

namespace Unit5 {
namespace {

model::Simulation simulation(model::ModelKind::Diffusion);

core::Canvas& Surface() { return Form5->Image1->Canvas(); }

void EraseParticles() { simulation.EraseParticles(Surface()); }
void DrawParticles() { simulation.DrawParticles(Surface()); }
void ApplyTemperature()
{
    simulation.SetTemperature(Form5->ScrollBar1->Position());
    Form5->ShowTemperature(simulation.Temperature());
}
void GenerateParticles()
{
    simulation.Generate(Form5->ScrollBar1->Position(), 0, core::ProgramGenerator());
    Form5->ShowTemperature(simulation.Temperature());
}
void JitterStep() { simulation.JitterStep(core::ProgramGenerator(), Surface()); }

} // namespace

const walk::WalkState& Model() { return *simulation.Walk(); }

} // namespace Unit5

TForm5::TForm5() : TSimulationForm(frame::kLayout5)
{
    Image1->SetAccessibleName(
        i18n::Tr("Difúze: pole s 500 částicemi, vlevo od čáry červenými, vpravo modrými"));
}

void TForm5::EraseParticles() { Unit5::EraseParticles(); }
void TForm5::DrawParticles() { Unit5::DrawParticles(); }
void TForm5::ApplyTemperature() { Unit5::ApplyTemperature(); }
void TForm5::GenerateParticles() { Unit5::GenerateParticles(); }
void TForm5::Step() { Unit5::JitterStep(); }
