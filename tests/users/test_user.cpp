/*
 * Checks how TUser::GetQuanXian reads a 1-based permission position from the QuanXian string.
 */
#include "data/User.h"

#include <gtest/gtest.h>

namespace {

TEST(GetQuanXian, PositionsOneToFortyTwoWithTwoAlwaysGranted)
{
    TUser u;
    // The string holds 67 ones, yet only positions 1 to 42 are granted; 43 and 67 fail even though
    // they lie inside it.
    u.QuanXian = QString(67, u'1');
    for (int p = 1; p <= 42; ++p)
        EXPECT_TRUE(u.GetQuanXian(p)) << p;
    for (int p : {0, -1, 43, 67, 68})
        EXPECT_FALSE(u.GetQuanXian(p)) << p;

    // With an empty string, position 2 is still granted and position 1 is not.
    u.QuanXian.clear();
    EXPECT_TRUE(u.GetQuanXian(2));
    EXPECT_FALSE(u.GetQuanXian(1));

    // Position 2 is '0' here but still granted.
    u.QuanXian = QStringLiteral("10x1");
    EXPECT_TRUE(u.GetQuanXian(1));
    EXPECT_TRUE(u.GetQuanXian(2));
    EXPECT_FALSE(u.GetQuanXian(3)); // anything but "1" is not granted
    EXPECT_TRUE(u.GetQuanXian(4));
    EXPECT_FALSE(u.GetQuanXian(5)); // beyond the string
}

} // namespace
