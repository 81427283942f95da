/*
 * Creates the diffusion simulation at file level and hands it to the base form, while Model()
 * gives read access to the walk state inside it.
 */
#include "Unit5.h"

#include "i18n/Tr.h"
#include "model/Simulation.h"

using namespace zorbelin;

TForm5* Form5 = nullptr;

namespace Unit5 {
namespace {
model::Simulation simulation(model::ModelKind::Diffusion);
} // namespace

const walk::WalkState& Model() { return *simulation.Walk(); }

} // namespace Unit5

TForm5::TForm5() : TSimulationForm(frame::kLayout5, Unit5::simulation)
{
    SetAccessibleName(i18n::Tr("Difúze"));
    Image1->SetAccessibleName(
        i18n::Tr("Difúze: pole s 500 částicemi, vlevo od čáry červenými, vpravo modrými"));
}
