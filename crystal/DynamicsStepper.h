// The crystal windows' force-and-motion step. It gives exactly the values of
// the literal pair-by-pair evaluation; any lookup tables it keeps live here,
// one stepper per crystal window.
#pragma once

#include "CrystalModel.h"

namespace zorbelin::crystal {

class DynamicsStepper {
public:
    explicit DynamicsStepper(const CrystalParams& params);
    ~DynamicsStepper();
    DynamicsStepper(const DynamicsStepper&) = delete;
    DynamicsStepper& operator=(const DynamicsStepper&) = delete;

    // Makes the tables for a field of this size and touches their memory, so
    // that no tick allocates; called when the window generates a layout.
    void Prepare(std::int64_t fieldWidth, std::int64_t fieldHeight);

    // DynamicsStep: erase every particle, move each in turn, draw them all.
    void Step(CrystalState& state, core::Canvas& canvas);

private:
    const CrystalParams* params_;
};

// One tick of a crystal window: the dynamics, then the thermal jitter.
void Tick(CrystalState& state, DynamicsStepper& stepper, core::Generator& generator,
          core::Canvas& canvas);

} // namespace zorbelin::crystal
