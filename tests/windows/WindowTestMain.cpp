// Test entry point for the window tests: offscreen unless another platform is
// set. Each test gets the program's application object and nine windows from
// its fixture.
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    (void)GeneratorStateAtStart();
    const int result = RUN_ALL_TESTS();
    EndApplication();
    return result;
}
