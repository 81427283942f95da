#include "Unit7.h"

using namespace zorbelin;

TForm7* Form7 = nullptr;

namespace Unit7 {
namespace {
model::Simulation simulation(model::ModelKind::Crystal1);
} // namespace

const crystal::CrystalState& Model() { return *simulation.Crystal(); }

} // namespace Unit7

TForm7::TForm7() : TSimulationForm(frame::kLayout7, Unit7::simulation)
{
    Image1->SetAccessibleName("Vznik krystalu: pole s 8 velkými částicemi");
}
