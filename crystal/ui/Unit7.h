// The first crystal window: eight large particles under pair forces.
#pragma once

#include "core/ui/SimulationForm.h"
#include "crystal/CrystalModel.h"

class TForm7 : public zorbelin::frame::TSimulationForm {
public:
    TForm7();
};

extern TForm7* Form7;

namespace Unit7 {
const zorbelin::crystal::CrystalState& Model();
} // namespace Unit7
