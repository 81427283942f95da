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
//   model        1 byte, bit 0: crystal 1 or crystal 2
//   count        16 bits: below C000 hex 2..16 particles, else 2..N
//   HalfStep     1 byte: 1 + b % 15
//   lattice      1 byte: setting 1 + b % 5 (crystal 2)
//   ticks        1 byte: 1 + b % 16
//   kinematics   1 byte: 0 all zero, else read below
//   per particle x and y, 16 bits each, taken into the band
//   per particle VelX, VelY, AccX, AccY, signed 16 bits / 64 (if kinematics)
//   per tick     a control byte (bit 7: new HalfStep, bit 6: new lattice
//                setting) and a value byte (HalfStep 1 + v % 15, setting
//                1 + (v >> 4) % 5)
//   the rest     the clock's readings, 8 bytes each, then a mixing sequence
std::string RunCrystalSteps(const std::uint8_t* data, std::size_t size);

} // namespace zorbelin::fuzz
