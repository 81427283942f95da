// What must hold of a model's state between ticks, whatever came before:
// every particle inside the band its walls and push-back keep, and every
// crystal quantity finite. Each check gives "" when all holds, otherwise the
// first breach in words.
#pragma once

#include "crystal/CrystalModel.h"
#include "model/Simulation.h"
#include "walk/WalkModel.h"

#include <cmath>
#include <string>
#include <vector>

namespace zorbelin::invariants {

inline std::string OutOfBand(const char* axis, int particle, std::int64_t value, std::int64_t max)
{
    return std::string("particle ") + std::to_string(particle + 1) + " at " + axis + " = " +
           std::to_string(value) + ", outside 1.." + std::to_string(max);
}

// Random walk: 1..MaxX and 1..MaxY (782 and 454, 817 and 489).
inline std::string CheckWalk(const walk::WalkState& s)
{
    const auto& b = s.Params->Bounds;
    for (int i = 0; i < s.Params->ParticleCount; ++i) {
        if (s.PosX[i] < 1 || s.PosX[i] > b.MaxX)
            return OutOfBand("x", i, s.PosX[i], b.MaxX);
        if (s.PosY[i] < 1 || s.PosY[i] > b.MaxY)
            return OutOfBand("y", i, s.PosY[i], b.MaxY);
    }
    return {};
}

// Crystal: 1..FieldWidth - size and 1..FieldHeight - size; velocities,
// accelerations, pair forces and the wall constant finite.
inline std::string CheckCrystal(const crystal::CrystalState& s)
{
    for (int i = 0; i < s.Count(); ++i) {
        if (s.PosX[i] < 1 || s.PosX[i] > s.MaxX())
            return OutOfBand("x", i, s.PosX[i], s.MaxX());
        if (s.PosY[i] < 1 || s.PosY[i] > s.MaxY())
            return OutOfBand("y", i, s.PosY[i], s.MaxY());
    }
    const struct {
        const char* name;
        const std::vector<core::Extended>* values;
    } arrays[] = {{"VelX", &s.VelX},
                  {"VelY", &s.VelY},
                  {"AccX", &s.AccX},
                  {"AccY", &s.AccY},
                  {"PairForceX", &s.PairForceX},
                  {"PairForceY", &s.PairForceY}};
    for (const auto& a : arrays)
        for (std::size_t i = 0; i < a.values->size(); ++i)
            if (!core::IsFinite((*a.values)[i]))
                return std::string(a.name) + "[" + std::to_string(i + 1) + "] is not finite";
    if (!core::IsFinite(s.WallConstant))
        return "WallConstant is not finite";
    return {};
}

inline std::string Check(const model::Simulation& s)
{
    return s.Walk() ? CheckWalk(*s.Walk()) : CheckCrystal(*s.Crystal());
}

// Draws nothing but notes a disc that would not lie wholly on the field: a
// particle outside its band shows there first, at the erase on entry.
class FieldCanvas final : public core::Canvas {
public:
    FieldCanvas(int width, int height) : width_(width), height_(height) {}
    void SetPenColor(core::Color) override {}
    void SetPenStyle(core::PenStyle) override {}
    void SetBrushColor(core::Color) override {}
    void Ellipse(int x1, int y1, int x2, int y2) override
    {
        if (x1 < 0 || y1 < 0 || x2 > width_ || y2 > height_)
            ++outside;
    }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    int outside = 0;

private:
    int width_, height_;
};

} // namespace zorbelin::invariants
