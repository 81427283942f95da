// The diffusion window: 500 red and blue particles mixing across a divider.
#pragma once

#include "core/ui/SimulationForm.h"
#include "walk/WalkModel.h"

class TForm5 : public zorbelin::frame::TSimulationForm {
public:
    TForm5();
};

extern TForm5* Form5;

namespace Unit5 {
// The window's model, kept beside it for the whole run.
const zorbelin::walk::WalkState& Model();
} // namespace Unit5
