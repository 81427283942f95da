/*
 * Drives the first crystal window from one state and one stepper at file level, both built for
 * kCrystal1. The form's methods forward to the free functions, which change the shared state and
 * draw on Image1's canvas. They reach the controls through Form7, so it has to point to the window
 * before the first call.
 */
#include "Unit7.h"

#include "crystal/DynamicsStepper.h"

using namespace zorbelin;

TForm7* Form7 = nullptr;

namespace Unit7 {
namespace {

crystal::CrystalState state(crystal::kCrystal1);
crystal::DynamicsStepper stepper(crystal::kCrystal1);

core::Canvas& Surface() { return Form7->Image1->Canvas(); }

void EraseParticles() { crystal::EraseParticles(state, Surface()); }
void DrawParticles() { crystal::DrawParticles(state, Surface()); }
void ApplyTemperature()
{
    Form7->Label2->SetCaption(
        QString::fromStdString(crystal::ApplyTemperature(state, Form7->ScrollBar1->Position())));
}
void GenerateParticles()
{
    // The 0 fills the argument for which Unit9 passes its lattice scroll bar's position.
    const auto texts = crystal::GenerateParticles(
        state, Form7->Image1->width(), Form7->Image1->height(), Form7->ScrollBar1->Position(), 0,
        core::ProgramGenerator());
    Form7->Label2->SetCaption(QString::fromStdString(texts.TemperatureText));
    // Reads the field size from the state, so it follows the generation call.
    stepper.Prepare(state.FieldWidth, state.FieldHeight);
}
void DynamicsStep() { stepper.Step(state, Surface()); }
void JitterStep() { crystal::JitterStep(state, core::ProgramGenerator(), Surface()); }

} // namespace

const crystal::CrystalState& Model() { return state; }

} // namespace Unit7

TForm7::TForm7() : TSimulationForm(frame::kLayout7)
{
    Image1->setAccessibleName(QString::fromUtf8("Vznik krystalu: pole s 8 velkými částicemi"));
}

void TForm7::EraseParticles() { Unit7::EraseParticles(); }
void TForm7::DrawParticles() { Unit7::DrawParticles(); }
void TForm7::ApplyTemperature() { Unit7::ApplyTemperature(); }
void TForm7::GenerateParticles() { Unit7::GenerateParticles(); }
void TForm7::Step()
{
    // The jitter starts from the state the dynamics step has just left, so swapping the two
    // changes the tick.
    Unit7::DynamicsStep();
    Unit7::JitterStep();
}
