// libFuzzer entry: any input the harness reports on is a crash.
#include "CrystalStepHarness.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string failure = zorbelin::fuzz::RunCrystalSteps(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "crystal step: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
