// The Brownian-motion window: ten green particles in random walks.
#pragma once

#include "core/ui/SimulationForm.h"
#include "walk/WalkModel.h"

class TForm3 : public zorbelin::frame::TSimulationForm {
public:
    TForm3();
};

extern TForm3* Form3;

namespace Unit3 {
// The window's model, kept beside it for the whole run.
const zorbelin::walk::WalkState& Model();
} // namespace Unit3
