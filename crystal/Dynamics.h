// The parts of the force-and-motion step shared by its literal and its
// table-driven evaluation, so that both run the very same arithmetic.
//
// One tick of a crystal window (model::Simulation::Tick), stage by stage. The
// two paths differ only in where a partner's pair force comes from (3a).
//
//   stage                                  table-driven                   literal
//   DynamicsStep                           DynamicsStepper::Step          DynamicsStepLiteral
//    1 erase every particle                StepEveryParticle              StepEveryParticle
//    2 clear the arithmetic flags          StepEveryParticle              StepEveryParticle
//    3 each particle i in turn:            DynamicsStepper::MoveParticle  MoveParticleWith
//      3a the force of every partner j     PairTable::At, filled by the   EvaluatePair
//                                          pieces EvaluatePair is made of
//      3b summed onto AccX[i], AccY[i]     in the same loop as 3a         after 3a
//      3c walls, drag, velocity, clamps,   FinishParticle                 FinishParticle
//         position, bounces
//    4 throw on a failed arithmetic        StepEveryParticle              StepEveryParticle
//    5 draw every particle                 StepEveryParticle              StepEveryParticle
//      (left out when the jitter step follows: ParticlesDrawn::ByTheJitterStep)
//   JitterStep (CrystalModel.cpp): erase, jitter every particle, draw.
#pragma once

#include "CrystalModel.h"
#include "core/Wrap.h"

#include <cstdint>
#include <vector>

namespace zorbelin::crystal {

// What the pair force of a tick depends on besides the offset.
struct PairTerms {
    Extended ForceLatticeLattice; // C*L*L, formed in 64-bit integers
    Extended ForceLattice;        // C*L
    Extended HalfStepOver5;

    static PairTerms Of(const CrystalParams& params, std::int64_t latticeConstant,
                        std::int64_t halfStep)
    {
        const std::int64_t c = params.ForceConstant;
        const std::int64_t l = latticeConstant;
        return {static_cast<Extended>(c * l * l), static_cast<Extended>(c * l),
                static_cast<Extended>(halfStep) / Extended(5)};
    }
    static PairTerms For(const CrystalState& state)
    {
        return Of(*state.Params, state.LatticeConstant, state.Settings.HalfStep);
    }
};

struct PairForce {
    Extended X;
    Extended Y;
};

// The pieces of a pair force. EvaluatePair is made of them, and the pair
// table fills its entries with them, so both run one and the same arithmetic.

// r from the squared integer distance dx*dx + dy*dy.
inline Extended PairDistance(std::int32_t squaredDistance)
{
    return core::Sqrt(static_cast<Extended>(squaredDistance));
}

// P - A at distance r > 0: repulsion minus attraction.
inline Extended PairStrength(const PairTerms& t, Extended r)
{
    const Extended repulsive = t.ForceLatticeLattice / ((r * r) * t.HalfStepOver5);
    const Extended attractive = t.ForceLattice / (t.HalfStepOver5 * r);
    return repulsive - attractive;
}

struct PairDirection {
    Extended Sin;
    Extended Cos;
};

// sin and cos of arctan(dx / dy), for a partner on another row (dy != 0).
inline PairDirection DirectionOf(std::int32_t dx, std::int32_t dy)
{
    const core::Direction d = core::DirectionOfQuotient(dx, dy);
    return {d.Sin, d.Cos};
}

// A partner on another row: strength g signed by dy, split along the angle.
inline PairForce AlongDirection(const PairDirection& d, Extended g, std::int32_t dy)
{
    const Extended f = g * static_cast<Extended>(core::SignOf(dy));
    return {d.Sin * f, d.Cos * f};
}

// A partner on the same row acts along the row, as the general formula does
// in the limit dy -> 0.
inline PairForce AlongRow(Extended g, std::int32_t dx)
{
    return {static_cast<Extended>(core::SignOf(dx)) * g, Extended(0)};
}

// The force partner j exerts on particle i at offset (dx, dy) = pos[i] - pos[j].
// The particle itself and a coincident partner exert nothing.
inline PairForce EvaluatePair(const PairTerms& t, std::int32_t dx, std::int32_t dy, bool self)
{
    if (self)
        return {Extended(0), Extended(0)};
    const std::int32_t rr = core::WrapAdd(core::WrapMul(dx, dx), core::WrapMul(dy, dy));
    if (rr == 0)
        return {Extended(0), Extended(0)};
    const Extended g = PairStrength(t, PairDistance(rr));
    if (dy == 0)
        return AlongRow(g, dx);
    return AlongDirection(DirectionOf(dx, dy), g, dy);
}

// The wall terms: WallConstant from the lattice constant, and the push of
// one wall at a gap with k = ForceConstant * WallConstant.
inline Extended WallConstantOf(std::int64_t latticeConstant)
{
    return static_cast<Extended>(latticeConstant * latticeConstant) / kWallDivisor;
}

inline Extended WallPush(Extended k, Extended halfStep, std::int64_t gap)
{
    const Extended g = static_cast<Extended>(gap) + kWallOffset;
    return k / ((g * halfStep) * g);
}

// Wall pushes kept by gap, for one lattice constant and HalfStep at a time.
// Positions are whole pixels, so a tick's 720 pushes come from a few hundred
// gaps; without an x87 each push is two software divisions. For HalfStep >= 1
// a push raises no arithmetic flag, so a kept one hides none.
class WallPushes {
public:
    // Keeps gaps 0 .. gaps - 1; others are worked out on the spot (every gap,
    // before Allocate).
    void Allocate(std::int64_t gaps);
    void Release();

    // Answers for the state's terms from now on; what was kept for the same
    // terms stays.
    void Select(const CrystalState& state);
    Extended WallConstant() const { return wallConstant_; }

    // Exactly WallPush(k, HalfStep, gap) for the selected terms.
    Extended Push(std::int64_t gap)
    {
        if (static_cast<std::uint64_t>(gap) >= push_.size())
            return WallPush(k_, halfStep_, gap);
        if (!known_[gap]) {
            push_[gap] = WallPush(k_, halfStep_, gap);
            known_[gap] = 1;
        }
        return push_[gap];
    }

private:
    std::vector<Extended> push_;
    std::vector<std::uint8_t> known_;
    const CrystalParams* params_ = nullptr;
    std::int64_t latticeConstant_ = 0;
    std::int64_t halfStepValue_ = 0;
    Extended wallConstant_ = 0;
    Extended k_ = 0;
    Extended halfStep_ = 0;
};

// Everything after the pair forces are accumulated onto AccX[i], AccY[i]:
// wall pushes, drag, velocity, clamps, position and the four walls. The
// second form takes the pushes from `walls`, selected for this state.
void FinishParticle(CrystalState& state, int i);
void FinishParticle(CrystalState& state, int i, WallPushes& walls);

// Moves particle i completely, pair by pair, with `evaluate` giving the force
// of each partner (EvaluatePair, or a baseline built on other functions).
template <class Evaluate> void MoveParticleWith(CrystalState& state, int i, Evaluate evaluate)
{
    const int n = state.Count();
    const PairTerms terms = PairTerms::For(state);
    for (int j = 0; j < n; ++j) {
        const PairForce f = evaluate(terms, core::WrapSub(state.PosX[i], state.PosX[j]),
                                     core::WrapSub(state.PosY[i], state.PosY[j]), i == j);
        state.PairForceX[j] = f.X;
        state.PairForceY[j] = f.Y;
    }
    for (int j = 0; j < n; ++j) {
        state.AccX[i] = state.AccX[i] + state.PairForceX[j];
        state.AccY[i] = state.AccY[i] + state.PairForceY[j];
    }
    FinishParticle(state, i);
}

// A whole step, with `move` moving particle i completely: erase, move each
// particle in turn, throw on a failed arithmetic, draw.
template <class Move>
void StepEveryParticle(CrystalState& state, core::Canvas& canvas, Move move,
                       ParticlesDrawn drawn = ParticlesDrawn::Here)
{
    EraseParticles(state, canvas);
    core::ClearArithmeticFlags();
    for (int i = 0; i < state.Count(); ++i)
        move(i);
    core::CheckArithmetic();
    if (drawn == ParticlesDrawn::Here)
        DrawParticles(state, canvas);
}

// A whole step evaluated pair by pair.
template <class Evaluate>
void DynamicsStepWith(CrystalState& state, core::Canvas& canvas, Evaluate evaluate,
                      ParticlesDrawn drawn = ParticlesDrawn::Here)
{
    StepEveryParticle(
        state, canvas, [&](int i) { MoveParticleWith(state, i, evaluate); }, drawn);
}

} // namespace zorbelin::crystal
