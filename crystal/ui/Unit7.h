// The first crystal window: eight large particles under pair forces.
#pragma once

#include "core/ui/SimulationForm.h"
#include "crystal/CrystalModel.h"

class TForm7 : public zorbelin::frame::TSimulationForm {
public:
    TForm7();

protected:
    void EraseParticles() override;
    void DrawParticles() override;
    void ApplyTemperature() override;
    void GenerateParticles() override;
    void Step() override;
};

extern TForm7* Form7;

namespace Unit7 {
const zorbelin::crystal::CrystalState& Model();
} // namespace Unit7
