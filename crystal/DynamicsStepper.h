// The crystal windows' force-and-motion step. It gives exactly the values of
// the literal pair-by-pair evaluation; the lookup tables it keeps live here,
// one stepper per crystal window.
#pragma once

#include "CrystalModel.h"
#include "PairTable.h"

#include <array>
#include <cstddef>

namespace zorbelin::crystal {

class DynamicsStepper {
public:
    explicit DynamicsStepper(const CrystalParams& params);
    ~DynamicsStepper();
    DynamicsStepper(const DynamicsStepper&) = delete;
    DynamicsStepper& operator=(const DynamicsStepper&) = delete;

    // Makes the tables for a field of this size, so that no tick allocates;
    // called when the window generates a layout. The
    // same size again keeps what the tables have learnt. A parameter set with
    // few particles gets no table: its few pairs are cheaper to evaluate.
    void Prepare(std::int64_t fieldWidth, std::int64_t fieldHeight);
    // Gives the tables' memory back; the next Prepare makes them afresh, and
    // until then Step is the literal step.
    void Release()
    {
        table_.Release();
        walls_.Release();
    }

    // DynamicsStep: erase every particle, move each in turn, draw them all.
    // Without a table (not prepared, few particles, or a HalfStep below 1,
    // where the pair arithmetic itself may fail) this is the literal step.
    // Offsets beyond the prepared field are evaluated pair by pair, so a
    // state on a field of another size is stepped correctly, only slower.
    void Step(CrystalState& state, core::Canvas& canvas,
              ParticlesDrawn drawn = ParticlesDrawn::Here);

    // Bytes the tables hold (0 without a table).
    std::size_t TableBytes() const { return table_.MemoryBytes(); }
    const PairTable& Table() const { return table_; }

private:
    bool UsesTable(const CrystalState& state) const;
    template <bool KeepPairForces> void MoveParticle(CrystalState& state, int i);

    static constexpr int kPartnerBlock = 64;

    const CrystalParams* params_;
    PairTable table_;
    WallPushes walls_;
#if ZORBELIN_SOFT_EXTENDED
    // A block of partners' forces, read before they are added.
    std::array<Extended, kPartnerBlock> blockX_;
    std::array<Extended, kPartnerBlock> blockY_;
#endif
};

} // namespace zorbelin::crystal
