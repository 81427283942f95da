// Runs the crystal tick on a state made from arbitrary bytes: the harness the
// libFuzzer target drives and the regression test replays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorbelin::fuzz {

// Builds a crystal state from the bytes, within the limits the dynamics step
// relies on (every position inside the band its walls keep, HalfStep 1..15,
// a lattice constant that occurs, velocities and accelerations zero or small
// and finite), then runs DynamicsStepper::Step and JitterStep for a few
// ticks with a clock read from the bytes. Gives "" when every tick kept the
// state in its band, finite and free of arithmetic errors; otherwise what
// broke, and where.
//
// Layout, missing bytes read as zero:
//   model (bit 0: crystal 1 or 2), particle count (2..N), HalfStep, lattice
//   setting, ticks (1..16), kinematics (0: all zero), then per particle x and
//   y (16 bits each, taken modulo the band), then if kinematics per particle
//   VelX, VelY, AccX, AccY (signed 16 bits / 64), then per tick one control
//   control byte (bit 7: new HalfStep, bit 6: new lattice setting) and a
//   value byte (HalfStep 1 + v % 15, setting 1 + (v >> 4) % 5), and the rest the
//   clock's readings, 8 bytes each, continued by a mixing sequence.
std::string RunCrystalSteps(const std::uint8_t* data, std::size_t size);

} // namespace zorbelin::fuzz
