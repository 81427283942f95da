/*
 * Creates the Brownian simulation at file level, apart from the window, and hands it to the base
 * form, leaving only the accessible names to set here.
 */
#include "Unit3.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"

using namespace zorbelin;

TForm3* Form3 = nullptr;

namespace Unit3 {
namespace {
model::Simulation simulation(model::ModelKind::Brownian);
} // namespace

const walk::WalkState& Model() { return *simulation.Walk(); }

} // namespace Unit3

TForm3::TForm3() : TSimulationForm(frame::kLayout3, Unit3::simulation)
{
    SetAccessibleName(i18n::Tr("Brownův pohyb"));
    Image1->SetAccessibleName(i18n::Tr("Brownův pohyb: pole s 10 velkými částicemi"));
}
