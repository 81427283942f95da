/*
 * Connects the Brownian-motion window to the walk model: one file-level state holds the particles,
 * and the form's methods hand it to the walk functions together with the window's own controls.
 */
#include "Unit3.h"

#include "walk/WalkModel.h"

using namespace zorbelin;

TForm3* Form3 = nullptr;

namespace Unit3 {
namespace {

// The state keeps a pointer to kBrownian, not a copy, which holds because that constant lives for
// the whole run.
walk::WalkState state(walk::kBrownian);

// Form3 is dereferenced unchecked, so it must be set before anything here draws.
core::Canvas& Surface() { return Form3->Image1->Canvas(); }

void EraseParticles() { walk::EraseParticles(state, Surface()); }
void DrawParticles() { walk::DrawParticles(state, Surface()); }
void ApplyTemperature()
{
    Form3->Label2->SetCaption(
        QString::fromStdString(walk::ApplyTemperature(state, Form3->ScrollBar1->Position())));
}
void GenerateParticles()
{
    Form3->Label2->SetCaption(QString::fromStdString(walk::GenerateParticles(
        state, Form3->ScrollBar1->Position(), core::ProgramGenerator())));
}
void JitterStep() { walk::JitterStep(state, core::ProgramGenerator(), Surface()); }

} // namespace

const walk::WalkState& Model() { return state; }

} // namespace Unit3

TForm3::TForm3() : TSimulationForm(frame::kLayout3)
{
    Image1->setAccessibleName(QString::fromUtf8("Brownův pohyb: pole s 10 velkými částicemi"));
}

// The Unit3:: qualifier picks the free function; without it the method would call itself.
void TForm3::EraseParticles() { Unit3::EraseParticles(); }
void TForm3::DrawParticles() { Unit3::DrawParticles(); }
void TForm3::ApplyTemperature() { Unit3::ApplyTemperature(); }
void TForm3::GenerateParticles() { Unit3::GenerateParticles(); }
void TForm3::Step() { Unit3::JitterStep(); }
