// The main of a test binary on the null desktop: no toolkit starts, no display is needed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "start/desktop_choice.h"
#include "test_setup.h"

int main(int argc, char** argv)
{
    setenv("VORN_DESKTOP", "null", 1);
    vorn::testing::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    vorn::start::UseNullDesktop();
    vorn::testing::FinishTestSetup();
    return RUN_ALL_TESTS();
}
