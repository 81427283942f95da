// The second crystal window: 180 small particles showing solid, liquid and
// gas, with an adjustable lattice constant.
#pragma once

#include "core/ui/SimulationForm.h"
#include "crystal/CrystalModel.h"

class TForm9 : public zorbelin::frame::TSimulationForm {
public:
    TForm9();

    zorbelin::toolkit::TLabel* Label4;
    zorbelin::toolkit::TLabel* Label5;
    zorbelin::toolkit::TScrollBar* ScrollBar2;

    void ScrollBar2Change();

protected:
    std::int32_t LatticePosition() const override;
    void ShowSettings() override;

private:
    // Label5: the lattice setting in decimal.
    void ShowLattice();
};

extern TForm9* Form9;

namespace Unit9 {
const zorbelin::crystal::CrystalState& Model();
} // namespace Unit9
