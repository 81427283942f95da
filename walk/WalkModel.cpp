/*
 * Places, moves and paints the particles of both walk models, with the state's Params choosing
 * between them. Generation fills the positions and settings that each later step reads. Painting
 * is incremental, so erasing relies on the positions still being those last drawn.
 */
#include "WalkModel.h"

#include "core/Particles.h"

namespace zorbelin::walk {

using namespace core;

void EraseParticles(const WalkState& state, Canvas& canvas)
{
    EraseDiscs(canvas, state.PosX.data(), state.PosY.data(), state.Params->ParticleCount,
               state.Params->ParticleSize);
}

void DrawParticles(const WalkState& state, Canvas& canvas)
{
    const WalkParams& p = *state.Params;
    if (!p.Diffusion) {
        canvas.SetPenColor(colors::Black);
        canvas.SetBrushColor(colors::Green);
        DrawDiscs(canvas, state.PosX.data(), state.PosY.data(), p.ParticleCount, p.ParticleSize);
        return;
    }
    // The divider goes first, on the freshly erased field, so discs cover it.
    canvas.SetPenColor(colors::Green);
    canvas.SetPenStyle(PenStyle::Dashed);
    canvas.MoveTo(kDividerX, kDividerTop);
    canvas.LineTo(kDividerX, kDividerBottom);
    // Back to a solid black pen, or the discs would get the divider's dashed green outline.
    canvas.SetPenColor(colors::Black);
    canvas.SetPenStyle(PenStyle::Solid);
    for (int i = 0; i < p.ParticleCount; ++i) {
        // Species is set only at placement, so a particle keeps its colour after crossing the
        // divider.
        canvas.SetBrushColor(state.Species[i] == 1 ? colors::Blue : colors::Red);
        canvas.Ellipse(state.PosX[i], state.PosY[i], state.PosX[i] + p.ParticleSize,
                       state.PosY[i] + p.ParticleSize);
    }
}

void ApplyTemperature(WalkState& state, std::int32_t scrollPosition)
{
    state.Settings.Apply(scrollPosition);
}

void GenerateParticles(WalkState& state, std::int32_t scrollPosition, Generator& generator)
{
    ApplyTemperature(state, scrollPosition);
    const WalkParams& p = *state.Params;
    for (int i = 0; i < p.ParticleCount; ++i) {
        state.PosX[i] = generator.RandomBelow(p.PlacementRangeX) + kPlacementMargin;
        // A draw of 391 gives x = 416 and red; 392 gives 417 and blue.
        if (p.Diffusion)
            state.Species[i] = state.PosX[i] > kSpeciesThreshold ? 1 : 0;
        state.PosY[i] = generator.RandomBelow(p.PlacementRangeY) + kPlacementMargin;
    }
}

void JitterStep(WalkState& state, Generator& generator, Canvas& canvas)
{
    // Must precede the move, which overwrites the old positions.
    EraseParticles(state, canvas);
    JitterMove(state.PosX.data(), state.PosY.data(), state.Params->ParticleCount, state.Settings,
               state.Params->Bounds, generator);
    DrawParticles(state, canvas);
}

} // namespace zorbelin::walk
