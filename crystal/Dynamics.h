// The parts of the force-and-motion step shared by its literal and its
// table-driven evaluation, so that both run the very same arithmetic.
#pragma once

#include "CrystalModel.h"

#include <cstdint>

namespace zorbelin::crystal {

// What the pair force of a tick depends on besides the offset.
struct PairTerms {
    Extended ForceLatticeLattice; // C*L*L, formed in 64-bit integers
    Extended ForceLattice;        // C*L
    Extended HalfStepOver5;

    static PairTerms For(const CrystalState& state)
    {
        const std::int64_t c = state.Params->ForceConstant;
        const std::int64_t l = state.LatticeConstant;
        return {static_cast<Extended>(c * l * l), static_cast<Extended>(c * l),
                static_cast<Extended>(state.Settings.HalfStep) / 5.0L};
    }
};

struct PairForce {
    Extended X;
    Extended Y;
};

// The force partner j exerts on particle i at offset (dx, dy) = pos[i] - pos[j].
// A partner on the same row acts along the row, as the general formula does
// in the limit dy -> 0; the particle itself and a coincident partner exert
// nothing.
inline PairForce EvaluatePair(const PairTerms& t, std::int32_t dx, std::int32_t dy, bool self)
{
    if (self)
        return {0.0L, 0.0L};
    const std::int32_t rr = dx * dx + dy * dy;
    if (rr == 0)
        return {0.0L, 0.0L};
    const Extended r = core::Sqrt(static_cast<Extended>(rr));
    const Extended repulsive = t.ForceLatticeLattice / ((r * r) * t.HalfStepOver5);
    const Extended attractive = t.ForceLattice / (t.HalfStepOver5 * r);
    if (dy == 0)
        return {static_cast<Extended>(core::SignOf(dx)) * (repulsive - attractive), 0.0L};
    const Extended s = static_cast<Extended>(core::SignOf(dy));
    const Extended angle = core::ArcTanQuotient(dx, dy);
    const Extended f = (repulsive - attractive) * s;
    return {core::Sin(angle) * f, core::Cos(angle) * f};
}

// Everything after the pair forces are accumulated onto AccX[i], AccY[i]:
// wall pushes, drag, velocity, clamps, position and the four walls.
void FinishParticle(CrystalState& state, int i);

} // namespace zorbelin::crystal
