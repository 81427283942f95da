// The four models as the lab tool names them: the model library's one table.
#pragma once

#include "model/ModelTable.h"

namespace zorbelin::lab {

using model::Info;
using model::kDefaultLattice;
using model::kMaxLattice;
using model::kMinLattice;
using model::kModels;
using model::ModelByName;
using model::ModelInfo;
using model::ModelKind;

inline constexpr const char* kModelList = "brownian, diffusion, crystal1 or crystal2";

} // namespace zorbelin::lab
