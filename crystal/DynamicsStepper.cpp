#include "DynamicsStepper.h"

#include "Dynamics.h"

#include <algorithm>

namespace zorbelin::crystal {

namespace {
// Below this many particles a table costs more than it saves, with the x87's
// transcendental instructions; the software ones cost so much more that even
// crystal 1's few pairs are worth a table.
constexpr int kTableMinParticles = ZORBELIN_SOFT_EXTENDED ? 1 : 32;
} // namespace

DynamicsStepper::DynamicsStepper(const CrystalParams& params) : params_(&params) {}

DynamicsStepper::~DynamicsStepper() = default;

void DynamicsStepper::Prepare(std::int64_t fieldWidth, std::int64_t fieldHeight)
{
    if (params_->ParticleCount < kTableMinParticles) {
        Release();
        return;
    }
    // Positions lie in 1..W and 1..H, so |dx| < W and |dy| < H. A larger field
    // than the table's largest gets a table for the nearer offsets only.
    constexpr std::int64_t kMaxSide = PairTable::kMaxSide;
    const std::int64_t w = std::min(fieldWidth - params_->ParticleSize, kMaxSide);
    const std::int64_t h = std::min(fieldHeight - params_->ParticleSize, kMaxSide);
    if (w < 1 || h < 1) {
        Release();
        return;
    }
    table_.Allocate(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h));
    // A gap to a wall lies in 0 .. the field less the margin; as with the
    // table, a larger field keeps the nearer gaps only.
    walls_.Allocate(std::min(std::max(fieldWidth, fieldHeight) - params_->ParticleSize, kMaxSide) +
                    1);
}

bool DynamicsStepper::UsesTable(const CrystalState& state) const
{
    // With HalfStep >= 1 no pair evaluation can raise an arithmetic error, so
    // a value taken from the table hides none.
    return !table_.Empty() && state.Count() >= kTableMinParticles && state.Settings.HalfStep >= 1;
}

// The literal pair pass and accumulation, fused: the same values are added in
// the same order. PairForceX/Y are working values that every particle
// rewrites, so only the last particle's need to be stored. Partners go in
// blocks: first every slot of the block is found and its line asked for (with
// the software type, its forces read), then the forces are added, so that the
// lines arrive together rather than one by one.
template <bool KeepPairForces> void DynamicsStepper::MoveParticle(CrystalState& state, int i)
{
    constexpr int kBlock = kPartnerBlock;
    const int n = state.Count();
    const std::int32_t* posX = state.PosX.data();
    const std::int32_t* posY = state.PosY.data();
    const std::int32_t xi = posX[i];
    const std::int32_t yi = posY[i];
    Extended accX = state.AccX[i];
    Extended accY = state.AccY[i];
#if ZORBELIN_SOFT_EXTENDED
    // Each rounded sum waits for the one before, and WebAssembly has no
    // prefetch: a line asked for only when its sum is due would keep the sums
    // waiting. Reading the whole block first lets its lines arrive together.
    Extended* forceX = blockX_.data();
    Extended* forceY = blockY_.data();
    std::uint32_t slots[kBlock];
    for (int first = 0; first < n; first += kBlock) {
        const int count = std::min(n - first, kBlock);
        for (int k = 0; k < count; ++k)
            slots[k] = table_.SlotOf(core::WrapSub(xi, posX[first + k]),
                                     core::WrapSub(yi, posY[first + k]));
        // The reads alone in their loop: the fewer instructions between
        // them, the more of their misses the processor has in flight.
        bool current = true; // every partner's forces in the table as they are
        for (int k = 0; k < count; ++k)
            if (slots[k] == PairTable::kNoSlot || !table_.Warm(slots[k]))
                current = false;
        if (current) {
            // Once running, every block: the forces as they are.
            for (int k = 0; k < count; ++k) {
                const PairForce f = table_.Current(slots[k], core::WrapSub(xi, posX[first + k]),
                                                   core::WrapSub(yi, posY[first + k]));
                forceX[k] = f.X;
                forceY[k] = f.Y;
            }
        } else {
            // After a change of setting, or an offset beyond the table. i == j
            // gives the offset (0, 0), whose entry is +0, +0; a partner beyond
            // the table is never the particle itself.
            for (int k = 0; k < count; ++k) {
                const PairForce f = table_.Force(core::WrapSub(xi, posX[first + k]),
                                                 core::WrapSub(yi, posY[first + k]));
                forceX[k] = f.X;
                forceY[k] = f.Y;
            }
        }
        for (int k = 0; k < count; ++k) {
            if constexpr (KeepPairForces) {
                state.PairForceX[first + k] = forceX[k];
                state.PairForceY[first + k] = forceY[k];
            }
            accX = accX + forceX[k];
            accY = accY + forceY[k];
        }
    }
#else
    std::uint32_t slots[kBlock];
    for (int first = 0; first < n; first += kBlock) {
        const int last = std::min(n, first + kBlock);
        for (int j = first; j < last; ++j) {
            const std::uint32_t slot =
                table_.SlotOf(core::WrapSub(xi, posX[j]), core::WrapSub(yi, posY[j]));
            slots[j - first] = slot;
            if (slot != PairTable::kNoSlot)
                table_.Prefetch(slot);
        }
        for (int j = first; j < last; ++j) {
            const std::int32_t dx = core::WrapSub(xi, posX[j]);
            const std::int32_t dy = core::WrapSub(yi, posY[j]);
            const std::uint32_t slot = slots[j - first];
            // i == j gives the offset (0, 0), whose entry is +0, +0; a partner
            // beyond the table is never the particle itself.
            const PairForce f =
                slot != PairTable::kNoSlot ? table_.At(slot, dx, dy) : table_.Evaluate(dx, dy);
            if constexpr (KeepPairForces) {
                state.PairForceX[j] = f.X;
                state.PairForceY[j] = f.Y;
            }
            accX = accX + f.X;
            accY = accY + f.Y;
        }
    }
#endif
    state.AccX[i] = accX;
    state.AccY[i] = accY;
    FinishParticle(state, i, walls_);
}

void DynamicsStepper::Step(CrystalState& state, core::Canvas& canvas, ParticlesDrawn drawn)
{
    if (!UsesTable(state)) {
        DynamicsStepLiteral(state, canvas, drawn);
        return;
    }
    table_.Select(PairTerms::For(state));
    walls_.Select(state);
    const int last = state.Count() - 1;
    StepEveryParticle(
        state, canvas,
        [&](int i) {
            if (i < last)
                MoveParticle<false>(state, i);
            else
                MoveParticle<true>(state, i);
        },
        drawn);
}

} // namespace zorbelin::crystal
