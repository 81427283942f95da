/*
 * Connects the diffusion window to the walk model: the form's methods forward to file-level
 * functions, which pass one shared state and the window's controls to the walk code.
 */
#include "Unit5.h"

#include "walk/WalkModel.h"

using namespace zorbelin;

TForm5* Form5 = nullptr;

namespace Unit5 {
namespace {

// kDiffusion sizes the position and species vectors to 500 entries, all zero until
// GenerateParticles places the particles.
walk::WalkState state(walk::kDiffusion);

// Looked up through Form5 on each call, so that pointer must be set first.
core::Canvas& Surface() { return Form5->Image1->Canvas(); }

void EraseParticles() { walk::EraseParticles(state, Surface()); }
void DrawParticles() { walk::DrawParticles(state, Surface()); }
void ApplyTemperature()
{
    Form5->Label2->SetCaption(
        QString::fromStdString(walk::ApplyTemperature(state, Form5->ScrollBar1->Position())));
}
void GenerateParticles()
{
    Form5->Label2->SetCaption(QString::fromStdString(walk::GenerateParticles(
        state, Form5->ScrollBar1->Position(), core::ProgramGenerator())));
}
void JitterStep() { walk::JitterStep(state, core::ProgramGenerator(), Surface()); }

} // namespace

const walk::WalkState& Model() { return state; }

} // namespace Unit5

TForm5::TForm5() : TSimulationForm(frame::kLayout5)
{
    Image1->setAccessibleName(
        QString::fromUtf8("Difúze: pole s 500 částicemi, vlevo od čáry červenými, vpravo modrými"));
}

void TForm5::EraseParticles() { Unit5::EraseParticles(); }
void TForm5::DrawParticles() { Unit5::DrawParticles(); }
void TForm5::ApplyTemperature() { Unit5::ApplyTemperature(); }
void TForm5::GenerateParticles() { Unit5::GenerateParticles(); }
// A step erases and redraws by itself, so it needs no separate EraseParticles or DrawParticles
// call around it.
void TForm5::Step() { Unit5::JitterStep(); }
