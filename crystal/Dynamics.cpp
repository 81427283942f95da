#include "Dynamics.h"

#include "core/Wrap.h"

#include <algorithm>

namespace zorbelin::crystal {

using namespace core;

namespace {

Extended Sign(Extended x) { return static_cast<Extended>(SignOf(x)); }

// Dividing once per tick: a damper, not a cap.
void Clamp(Extended& v, Extended divisor)
{
    if (Abs(v) > kClampThreshold)
        v = v / divisor;
}
} // namespace

/* Stage 3c of a tick (the table in Dynamics.h), in order, for particle i
 * (its pair forces already summed):
 *  a. wall constant K from the lattice constant;
 *  b. push from the far and the near wall on each axis;
 *  c. signs of the accelerations, taken after the walls;
 *  d. drag against the velocity; a drag that reverses the sign zeroes it;
 *  e. velocity from the acceleration before its clamp;
 *  f. clamps of VelX, VelY, AccX, AccY;
 *  g. position by truncation toward zero;
 *  h. walls right, left, bottom, top: placed on the wall, bounced.
 * Preconditions: HalfStep >= 1, W and H >= 1, the position within 1..W, 1..H. */
void FinishParticle(CrystalState& state, int i, WallPushes& walls)
{
    const CrystalParams& p = *state.Params;
    const std::int64_t w = state.MaxX();
    const std::int64_t hh = state.MaxY();

    state.WallConstant = walls.WallConstant();

    auto wallPush = [&](Extended acc, std::int64_t farGap, std::int64_t nearGap) {
        return (acc - walls.Push(farGap)) + walls.Push(nearGap);
    };
    Extended& accX = state.AccX[i];
    Extended& accY = state.AccY[i];
    Extended& velX = state.VelX[i];
    Extended& velY = state.VelY[i];
    std::int32_t& posX = state.PosX[i];
    std::int32_t& posY = state.PosY[i];

    accX = wallPush(accX, w - posX, posX);
    accY = wallPush(accY, hh - posY, posY);

    const Extended sx = Sign(accX);
    const Extended sy = Sign(accY);

    accX = accX - ((p.DragCoefficient * velX) * velX) * sx;
    if (Sign(accX) * sx == -1)
        accX = 0;
    accY = accY - ((p.DragCoefficient * velY) * velY) * sy;
    if (Sign(accY) * sy == -1)
        accY = 0;

    velX = accX * p.TimeStep + velX;
    velY = accY * p.TimeStep + velY;

    Clamp(velX, p.ClampDivisor);
    Clamp(velY, p.ClampDivisor);
    Clamp(accX, p.ClampDivisor);
    Clamp(accY, p.ClampDivisor);

    const Extended dt = p.TimeStep;
    // A 64-bit increment stored into the 32-bit position keeps its low bits.
    posX = WrapAddLow32(posX, TruncToInt((((accX * kHalf) * dt) * dt) + velX * dt));
    posY = WrapAddLow32(posY, TruncToInt((((accY * kHalf) * dt) * dt) + velY * dt));

    if (posX > w) {
        posX = static_cast<std::int32_t>(w);
        velX = -velX;
        accX = Sign(accX) * accX;
    }
    if (posX < 1) {
        posX = 1;
        velX = -velX;
        accX = -accX;
    }
    if (posY > hh) {
        posY = static_cast<std::int32_t>(hh);
        velY = -velY;
        accY = Sign(accY) * accY;
    }
    if (posY < 1) {
        posY = 1;
        velY = -velY;
        accY = -accY;
    }
}

void FinishParticle(CrystalState& state, int i)
{
    // Kept for none, the pushes are worked out afresh for every particle.
    WallPushes walls;
    walls.Select(state);
    FinishParticle(state, i, walls);
}

void WallPushes::Allocate(std::int64_t gaps)
{
    if (static_cast<std::size_t>(gaps) == push_.size())
        return;
    push_.assign(static_cast<std::size_t>(gaps), Extended(0));
    known_.assign(static_cast<std::size_t>(gaps), 0);
}

void WallPushes::Release()
{
    push_ = {};
    known_ = {};
}

void WallPushes::Select(const CrystalState& state)
{
    if (params_ == state.Params && latticeConstant_ == state.LatticeConstant &&
        halfStepValue_ == state.Settings.HalfStep)
        return;
    params_ = state.Params;
    latticeConstant_ = state.LatticeConstant;
    halfStepValue_ = state.Settings.HalfStep;
    wallConstant_ = WallConstantOf(latticeConstant_);
    k_ = static_cast<Extended>(params_->ForceConstant) * wallConstant_;
    halfStep_ = static_cast<Extended>(halfStepValue_);
    std::fill(known_.begin(), known_.end(), std::uint8_t{0});
}

} // namespace zorbelin::crystal
