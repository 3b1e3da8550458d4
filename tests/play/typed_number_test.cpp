/*
 * Fixes how typed text becomes a number and how a number is then rounded and held in a range. The
 * table goes through one parameterised test, so each row is reported by itself, while texts
 * outside the range of a double have their own test with exact comparisons. The rows keep three
 * rules: spaces are skipped even inside a number, reading stops at the first character that cannot
 * continue it, and text with no number in front gives 0, not an error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "case_name.h"
#include "model/typed_number.h"

using namespace tovrik;
using tovrik::testing::CaseName;

namespace {

struct NumberCase {
    const char* name;
    const char* text;
    double value;
};

const NumberCase kNumbers[] = {
    {"digits", "12", 12},
    {"leading zero", "07", 7},
    {"spaces around", " 7 ", 7},
    {"space between digits", " 1 2 ", 12},
    {"fraction", "2.5", 2.5},
    {"fraction not rounded", "3.5", 3.5},
    {"minus zero", "-0", 0},
    {"negative", "-3", -3},
    {"plus sign", "+4", 4},
    {"space after minus", "- 4", -4},
    {"exponent", "1e3", 1000},
    {"capital exponent", "1E3", 1000},
    {"spaces in exponent", "1 e 3", 1000},
    {"negative exponent", "2.5e-1", 0.25},
    {"exponent with plus", "1e+2", 100},
    {"no digit before point", ".5", 0.5},
    {"no digit after point", "5.", 5},
    {"hexadecimal", "&H1F", 31},
    {"hexadecimal in lower case", "&h1f", 31},
    {"hexadecimal with spaces", "& H 1F", 31},
    {"hexadecimal FFFF unsigned", "&HFFFF", 65535},
    {"octal", "&O17", 15},
    {"octal stops at 8", "&o178", 15},
    {"octal without octal digit", "&O8", 0},
    {"hexadecimal without digit", "&H", 0},
    {"unknown base", "&X1", 0},
    {"letters after number", "12abc", 12},
    {"second point ends it", "1.2.3", 1.2},
    {"exponent without digits", "1e", 1},
    {"exponent sign without digits", "1e+", 1},
    {"second exponent ends it", "1e3e4", 1000},
    {"minus after number", "3-4", 3},
    {"letters", "abc", 0},
    {"exponent without number", "e5", 0},
    {"point alone", ".", 0},
    {"minus alone", "-", 0},
    {"empty", "", 0},
    {"spaces only", "   ", 0},
    {"huge", "1e300", 1e300},
    {"below the smallest", "1e-400", 0},
};

class TypedNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumbers, ReadTheNumberTheTextBeginsWith) {
    const NumberCase& c = GetParam();
    // Passes within four units in the last place and takes -0 and 0 as equal, so the row for -0
    // does not fix the sign of the zero.
    EXPECT_DOUBLE_EQ(typedNumber(c.text), c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(Table, TypedNumbers, ::testing::ValuesIn(kNumbers), CaseName{});

// A double ends near 1.8e308. 0.001e400 is 1e397, and 300 hexadecimal F digits come to about 2 to
// the power 1200, so both are infinite.
TEST(TypedNumber, NumbersBeyondADoubleAreInfiniteNotWrapped) {
    EXPECT_EQ(typedNumber("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("-1e999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("0.001e400"), std::numeric_limits<double>::infinity());
    // The exponent has 20 digits, more than a 64-bit integer holds, so it must be read without
    // wrapping.
    EXPECT_EQ(typedNumber("1e99999999999999999999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(typedNumber("&H" + std::string(300, 'F')), std::numeric_limits<double>::infinity());
    // the zeros that begin a fraction make it small, whatever the exponent adds
    EXPECT_EQ(typedNumber("." + std::string(324, '0') + "1e1"), 0.0);
    // The 1 stands at the 401st place, so the value is 1e-401 times 1e70, or 1e-331, below the
    // smallest double.
    EXPECT_EQ(typedNumber("0." + std::string(400, '0') + "1e70"), 0.0);
    EXPECT_EQ(typedNumber("." + std::string(10, '0') + "1e400"), std::numeric_limits<double>::infinity());
    // The value is 1e-200001 times 1e300000, or 1e99999. Capping the exponent at, say, 9999 before
    // taking off the zeros would give 0.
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
    // NaN compares false with both bounds, so a plain clamp could let it through; here it must
    // become the lower bound.
    EXPECT_EQ(roundedWithin(std::nan(""), 0, 9999), 0);
}

}  // namespace
