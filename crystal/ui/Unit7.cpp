/*
 * Creates the first crystal window around a file-level simulation of kind Crystal1, which the base
 * form is given and Model() exposes read-only.
 */
#include "Unit7.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"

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
    SetAccessibleName(i18n::Tr("Gelvany 1"));
    Image1->SetAccessibleName(i18n::Tr("Vznik krystalu: pole s 8 velkými částicemi"));
}
