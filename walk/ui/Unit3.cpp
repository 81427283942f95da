#include "Unit3.h"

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
    Image1->SetAccessibleName("Brownův pohyb: pole s 10 velkými částicemi");
}
