#include "DynamicsStepper.h"

namespace zorbelin::crystal {

DynamicsStepper::DynamicsStepper(const CrystalParams& params) : params_(&params) {}

DynamicsStepper::~DynamicsStepper() = default;

void DynamicsStepper::Prepare(std::int64_t, std::int64_t) {}

void DynamicsStepper::Step(CrystalState& state, core::Canvas& canvas)
{
    DynamicsStepLiteral(state, canvas);
}

void Tick(CrystalState& state, DynamicsStepper& stepper, core::Generator& generator,
          core::Canvas& canvas)
{
    stepper.Step(state, canvas);
    JitterStep(state, generator, canvas);
}

} // namespace zorbelin::crystal
