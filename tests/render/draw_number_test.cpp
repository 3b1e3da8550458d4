/*
 * Draws numbers into a four-digit counter from a synthetic sheet whose colours tell which sheet,
 * row and column a pixel came from, then reads the digits back from the picture.
 */
#include <gtest/gtest.h>

#include "driver.h"
#include "render/tiles.h"

using namespace tovrik;
using namespace tovrik::testing;

namespace {

std::string shown(const Surface& counter, int* row = nullptr) {
    std::string digits;
    for (int i = 0; i < 4; ++i) {
        // Every pixel of a digit's cell must come from one digit of the sheet.
        const TileId first = decodeColour(counter.pixel(13 * i, 0));
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 13; ++x) EXPECT_EQ(decodeColour(counter.pixel(13 * i + x, y)), first);
        EXPECT_EQ(first.sheet, SheetNumber);
        if (row) *row = first.row;
        // The sheet's column is the digit itself: column 7 reads as '7'.
        digits += static_cast<char>('0' + first.column);
    }
    return digits;
}

TEST(DrawNumber, FourDigitsWithLeadingZeros) {
    const Sheets sheets = syntheticSheets();
    struct Case { int value; const char* digits; };
    // Values outside four digits stop at the nearest end: -3 shows 0000 and 123456 shows 9999.
    for (const Case c : {Case{0, "0000"}, Case{7, "0007"}, Case{10, "0010"}, Case{9999, "9999"}, Case{1234, "1234"},
                         Case{-3, "0000"}, Case{123456, "9999"}}) {
        Surface counter(52, 23);
        int row = -1;
        DrawNumber(counter, sheets.pic_Number, c.value, 1);
        EXPECT_EQ(shown(counter, &row), c.digits) << c.value;
        EXPECT_EQ(row, 1);
    }
}

}  // namespace
