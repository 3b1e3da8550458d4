/*
 * A table and a few single checks pin down how text is read as a number and how a number is
 * rounded and held within bounds. Each table row runs as a test of its own through typedNumber,
 * which takes the number the text begins with and gives 0 where none begins. The remaining tests
 * cover values a double can't hold, ties in rounding and out-of-range input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/typed_number.h"

using namespace tovrik;

namespace {

struct NumberCase {
    const char* text;
    double value;
};

// Spaces are skipped even inside a number, and reading stops at the first character that can't
// continue it: &o178 stops at the 8 and gives 1*8 + 7 = 15. An exponent without digits is dropped,
// so 1e+ is 1.
const NumberCase kNumbers[] = {
    {"12", 12},
    {"07", 7},
    {" 7 ", 7},
    {" 1 2 ", 12},
    {"2.5", 2.5},
    {"3.5", 3.5},
    {"-0", 0},
    {"-3", -3},
    {"+4", 4},
    {"- 4", -4},
    {"1e3", 1000},
    {"1E3", 1000},
    {"1 e 3", 1000},
    {"2.5e-1", 0.25},
    {"1e+2", 100},
    {".5", 0.5},
    {"5.", 5},
    {"&H1F", 31},
    {"&h1f", 31},
    {"& H 1F", 31},
    {"&HFFFF", 65535},
    {"&O17", 15},
    {"&o178", 15},
    {"&O8", 0},
    {"&H", 0},
    {"&X1", 0},
    {"12abc", 12},
    {"1.2.3", 1.2},
    {"1e", 1},
    {"1e+", 1},
    {"1e3e4", 1000},
    {"3-4", 3},
    {"abc", 0},
    {"e5", 0},
    {".", 0},
    {"-", 0},
    {"", 0},
    {"   ", 0},
    {"1e300", 1e300},
    {"1e-400", 0},
};

class TypedNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumbers, ReadTheNumberTheTextBeginsWith) {
    const NumberCase& c = GetParam();
    EXPECT_DOUBLE_EQ(typedNumber(c.text), c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, TypedNumbers, ::testing::ValuesIn(kNumbers));

TEST(TypedNumber, NumbersBeyondADoubleAreInfiniteNotWrapped) {
    EXPECT_EQ(typedNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("0.001e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("&H" + std::string(300, 'F')), std::numeric_limits<double>::infinity());
    // the zeros that begin a fraction make it small, whatever the exponent adds
    EXPECT_EQ(typedNumber("." + std::string(324, '0') + "1e1"), 0.0);
    // The 1 stands at 1e-401 and e70 lifts it just to 1e-331, below the smallest double.
    EXPECT_EQ(typedNumber("0." + std::string(400, '0') + "1e70"), 0.0);
    EXPECT_EQ(typedNumber("." + std::string(10, '0') + "1e400"), std::numeric_limits<double>::infinity());
    // 1e-200001 times 1e300000 is 1e99999, so neither part may be cut short before the two are
    // added.
    EXPECT_EQ(typedNumber("." + std::string(200000, '0') + "1e300000"), std::numeric_limits<double>::infinity());
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{2.5, 2},  {3.5, 4},   {0.5, 0},   {1.5, 2},  {2.4999, 2}, {2.5001, 3},
                                               {-2.5, -2}, {-3.5, -4}, {-0.4, 0}, {7, 7},    {1e300, 1e300}};
    for (auto [in, out] : cases) EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(RoundedWithin, HoldsAnyValueInsideTheRange) {
    EXPECT_EQ(roundedWithin(12.5, 0, 9999), 12);
    EXPECT_EQ(roundedWithin(1e300, 0, 9999), 9999);
    EXPECT_EQ(roundedWithin(-5, 0, 9999), 0);
    EXPECT_EQ(roundedWithin(std::numeric_limits<double>::infinity(), 0, 9999), 9999);
    EXPECT_EQ(roundedWithin(-std::numeric_limits<double>::infinity(), 0, 9999), 0);
    // NaN compares false with both bounds, so a clamp made of comparisons alone would let it
    // through.
    EXPECT_EQ(roundedWithin(std::nan(""), 0, 9999), 0);
}

}  // namespace
