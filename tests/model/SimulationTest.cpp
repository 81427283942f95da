// The runner's own promises, beyond the steps it calls: what each model's
// frame holds, which settings a model has, and the reduced particle counts.
#include "model/Simulation.h"

#include <gtest/gtest.h>

using namespace zorbelin;
using model::ModelKind;

namespace {

TEST(Simulation, FrameHoldsWhatEachModelHas)
{
    struct Case {
        ModelKind kind;
        int count, size, width, height;
        // Whether the frame carries species, and whether it carries the four arrays VX, VY, AX and
        // AY. What a model lacks must come back as an empty span, not as zeros.
        bool species, kinematics;
    };
    // Parts 2.2, 2.3, 3.1 to 4.3: counts, sizes and fields of the four windows.
    const Case cases[] = {
        {ModelKind::Brownian, 10, 50, 833, 505, false, false},
        {ModelKind::Diffusion, 500, 15, 833, 505, true, false},
        {ModelKind::Crystal1, 8, 70, 840, 540, false, true},
        {ModelKind::Crystal2, 180, 15, 840, 540, false, true},
    };
    core::NoiseCounter counter(1);
    core::Generator generator(counter);
    // One generator serves all the cases and runs on from model to model, so the expectations
    // below must not depend on the values drawn.
    for (const Case& c : cases) {
        model::Simulation sim(c.kind);
        SCOPED_TRACE(sim.Info().Name);
        // The 7 comes back both as the frame's HalfStep and as the temperature; the 3 is the
        // lattice setting, which matters to Crystal2 alone.
        sim.Generate(7, 3, generator);
        const model::FrameView f = sim.Frame();
        EXPECT_EQ(f.Count(), c.count);
        EXPECT_EQ(f.ParticleSize, c.size);
        EXPECT_EQ(f.FieldWidth, c.width);
        EXPECT_EQ(f.FieldHeight, c.height);
        EXPECT_EQ(f.HalfStep, 7);
        EXPECT_EQ(sim.Temperature(), 7);
        EXPECT_EQ(f.Y.size(), f.X.size());
        EXPECT_EQ(f.Species.size(), c.species ? f.X.size() : 0u);
        for (auto span : {f.VX, f.VY, f.AX, f.AY})
            EXPECT_EQ(span.size(), c.kinematics ? f.X.size() : 0u);
    }
}

TEST(Simulation, OnlyCrystal2HasTheLatticeSetting)
{
    core::SteppedCounter counter(0, 1);
    core::Generator generator(counter);
    model::Simulation two(ModelKind::Crystal2);
    two.Generate(1, 4, generator);
    EXPECT_EQ(two.LatticeSetting(), 4);
    EXPECT_EQ(two.Crystal()->LatticeConstant, 180); // (4 + 2) * 20 + 60
    two.SetLattice(1);
    // (1 + 2) * 20 + 60: the new setting takes effect at once, without another Generate.
    EXPECT_EQ(two.Crystal()->LatticeConstant, 120);

    model::Simulation one(ModelKind::Crystal1);
    one.Generate(1, 4, generator);
    one.SetLattice(5);
    // Neither the 4 given to Generate nor the later 5 is kept, and the lattice constant stays at
    // its fixed 710.
    EXPECT_EQ(one.LatticeSetting(), 0);
    EXPECT_EQ(one.Crystal()->LatticeConstant, 710);

    model::Simulation walk(ModelKind::Diffusion);
    walk.SetLattice(5); // no such scroll bar: nothing happens
    EXPECT_EQ(walk.LatticeSetting(), 0);
}

TEST(Simulation, ReducedCountsStayWithinTheModel)
{
    // No Generate call comes first: the count is settled on construction. Requests are clamped to
    // between 1 and the model's full count, so 0 becomes 1 and 99 becomes Crystal1's 8.
    EXPECT_EQ(model::Simulation(ModelKind::Crystal2, 5).Frame().Count(), 5);
    EXPECT_EQ(model::Simulation(ModelKind::Crystal2, 0).Frame().Count(), 1);
    EXPECT_EQ(model::Simulation(ModelKind::Crystal1, 99).Frame().Count(), 8);
    EXPECT_EQ(model::Simulation(ModelKind::Brownian, 3).Frame().Count(), 3);
}

TEST(Simulation, ModelsAreFoundByTheirNames)
{
    // Walks the table itself, so a model added there with a name already taken fails here.
    for (const model::ModelInfo& m : model::kModels)
        EXPECT_EQ(model::ModelByName(m.Name), m.Kind);
    // An unknown or empty name gives no model rather than a default one.
    EXPECT_EQ(model::ModelByName("crystal3"), std::nullopt);
    EXPECT_EQ(model::ModelByName(""), std::nullopt);
}

} // namespace
