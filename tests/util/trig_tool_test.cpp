// CTrigTool::Cos: hundredths of a turn (mode 0) and degrees (mode 1), through the
// program's own 6.28318530718 for 2 pi.
#include <gtest/gtest.h>

#include <cmath>

#include "util/TrigTool.h"

TEST(TrigToolTest, CosineOfATableOfAngles)
{
    struct Case {
        int nMode;
        int nValue;
        double expected;
    };
    // A quarter turn lands 1.0355e-13 past zero, because 6.28318530718 is a little more
    // than 2 pi; with the full-precision constant it would be 6e-17.
    const double kQuarter = -1.0355e-13;
    const Case cases[] = {
        { 1, 0, 1.0 },
        { 1, 60, 0.5 },
        { 1, 90, kQuarter },
        { 1, 180, -1.0 },
        { 1, 270, -3 * kQuarter },
        { 1, 360, 1.0 },
        { 1, -60, 0.5 },
        { 1, 720, 1.0 },
        { 0, 0, 1.0 },
        { 0, 25, kQuarter },
        { 0, 50, -1.0 },
        { 0, 100, 1.0 },
        { 0, -50, -1.0 },
        { 0, 10, 0.80901699437 },
    };
    CTrigTool trig;
    for (const Case& c : cases)
        EXPECT_NEAR(trig.Cos(c.nMode, c.nValue), c.expected, 1e-15 + std::fabs(c.expected) * 1e-10)
            << "mode " << c.nMode << ", value " << c.nValue;
}

TEST(TrigToolTest, AQuarterTurnShowsTheProgramsConstant)
{
    CTrigTool trig;
    double c = trig.Cos(1, 90);
    EXPECT_LT(c, -1.0e-13);
    EXPECT_GT(c, -1.1e-13);
}

TEST(TrigToolTest, TheBannersSwingOffsets)
{
    const int offsets[40] = { 20, 19, 19, 17, 16, 14, 11, 9, 6, 3, 0, -3, -6, -9, -11, -14, -16, -17, -19, -19,
        -20, -19, -19, -17, -16, -14, -11, -9, -6, -3, 0, 3, 6, 9, 11, 14, 16, 17, 19, 19 };
    CTrigTool trig;
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(int(trig.Cos(1, (i * 360) / 40) * 20.0), offsets[i]) << "tick % 40 = " << i;
}

TEST(TrigToolTest, AnotherModeTakesTheValueAsRadians)
{
    CTrigTool trig;
    for (int nMode : { -1, 2, 100 }) {
        EXPECT_DOUBLE_EQ(trig.Cos(nMode, 0), 1.0) << nMode;
        EXPECT_DOUBLE_EQ(trig.Cos(nMode, 3), std::cos(3.0)) << nMode;
    }
}
