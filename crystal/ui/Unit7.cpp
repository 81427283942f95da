#include "Unit7.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"

using namespace zorbelin;

TForm7* Form7 = nullptr;

namespace Unit7 {
namespace {

model::Simulation simulation(model::ModelKind::Crystal1);

core::Canvas& Surface() { return Form7->Image1->Canvas(); }

void EraseParticles() { simulation.EraseParticles(Surface()); }
void DrawParticles() { simulation.DrawParticles(Surface()); }
void ApplyTemperature()
{
    simulation.SetTemperature(Form7->ScrollBar1->Position());
    Form7->ShowTemperature(simulation.Temperature());
}
void GenerateParticles()
{
    simulation.Generate(Form7->ScrollBar1->Position(), 0, Form7->Image1->Width(),
                        Form7->Image1->Height(), core::ProgramGenerator());
    Form7->ShowTemperature(simulation.Temperature());
}
void DynamicsStep() { simulation.DynamicsStep(Surface()); }
void JitterStep() { simulation.JitterStep(core::ProgramGenerator(), Surface()); }

} // namespace

const crystal::CrystalState& Model() { return *simulation.Crystal(); }

} // namespace Unit7

TForm7::TForm7() : TSimulationForm(frame::kLayout7)
{
    Image1->SetAccessibleName(i18n::Tr("Vznik krystalu: pole s 8 velkými částicemi"));
}

void TForm7::EraseParticles() { Unit7::EraseParticles(); }
void TForm7::DrawParticles() { Unit7::DrawParticles(); }
void TForm7::ApplyTemperature() { Unit7::ApplyTemperature(); }
void TForm7::GenerateParticles() { Unit7::GenerateParticles(); }
void TForm7::Step()
{
    Unit7::DynamicsStep();
    Unit7::JitterStep();
}
