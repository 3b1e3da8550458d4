/*
 * Checks level records of 280 bytes, one digit per cell of a board 20 wide and 14 high, both in a
 * file of many levels and in single-level files. Tests write raw bytes to a temporary file, read
 * them through the model and compare the decoded cells, or encode a grid and look at the bytes
 * written. Cell (x, y) is byte y * 20 + x of its record, so (19, 13) is byte 279. The last test
 * covers numbers read from profile text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "model/level_record.h"
#include "model_files.h"
#include "model/profile_value.h"

using namespace tovrik;

namespace {

std::filesystem::path tempFile(const std::string& content) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto p = std::filesystem::temp_directory_path() / ("tovrik-rec-" + std::to_string(rng()));
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(LevelFile, CountsWholeRecordsOnly) {
    struct Case { std::size_t bytes; int levels; };
    // The count rounds down: 279 bytes are one short of a level, and 28279 = 100 * 280 + 279 still
    // gives 100.
    for (const Case c : {Case{0, 0}, Case{279, 0}, Case{280, 1}, Case{28000, 100}, Case{28279, 100}}) {
        const auto p = tempFile(std::string(c.bytes, '2'));
        LevelFile f;
        ASSERT_TRUE(f.open(p));
        EXPECT_EQ(f.levelCount(), c.levels) << c.bytes << " bytes";
        f.close();
        std::filesystem::remove(p);
    }
}

TEST(LevelFile, LevelNStartsAtByteNMinusOneTimes280) {
    // Byte 561 (counting from 1) is the first cell of level 3, byte 840 its last.
    std::string content(3 * 280, '1');
    content[560] = '6';
    content[839] = '5';
    content[559] = '3';  // the last cell of level 2
    const auto p = tempFile(content);
    LevelFile f;
    ASSERT_TRUE(f.open(p));
    // Level 3 starts at index (3 - 1) * 280 = 560, and its last cell is 560 + 279 = 839. Marking
    // 559 as well shows up a start that is off by one.
    const Grid g = decodeRecord(f.record(3));
    EXPECT_EQ(g(0, 0), ManStart);
    EXPECT_EQ(g(19, 13), CrateOnGoal);
    EXPECT_EQ(decodeRecord(f.record(2))(19, 13), Goal);
    f.close();
    std::filesystem::remove(p);
}

TEST(LevelFile, WhatLiesPastTheEndReadsAsOutside) {
    const auto p = tempFile(std::string(280, '1') + "1111");
    LevelFile f;
    ASSERT_TRUE(f.open(p));
    const Grid partial = decodeRecord(f.record(2));  // 4 bytes of level 2 exist
    EXPECT_EQ(partial(3, 0), Wall);
    EXPECT_EQ(partial(4, 0), Outside);
    // Level 9 would start at index 2240, far past the 284 bytes here. Numbering begins at 1, so
    // level 0 has no position and must also come back blank.
    EXPECT_EQ(decodeRecord(f.record(9)), Grid{});
    EXPECT_EQ(decodeRecord(f.record(0)), Grid{});
    f.close();
    std::filesystem::remove(p);
}

TEST(LevelRecord, EveryByteThatIsNotADigitIsOutside) {
    for (char ch : std::string("aZ \n\r\t.#$@*-+\x7f")) EXPECT_EQ(decodeCell(ch), 0) << int(ch);
    // Tested apart because a std::string built from a literal ends at the first null byte.
    EXPECT_EQ(decodeCell('\0'), 0);
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(decodeCell(static_cast<char>('0' + d)), d);
}

TEST(LevelRecord, ASingleLevelFileReadsItsFirst280BytesAndPadsAShortOne) {
    const auto shortFile = tempFile("1236");
    const auto rec = readLevelRecordFile(shortFile);
    ASSERT_TRUE(rec.has_value());
    const Grid g = decodeRecord(*rec);
    EXPECT_EQ(g(3, 0), ManStart);
    EXPECT_EQ(g(4, 0), Outside);
    EXPECT_FALSE(readLevelRecordFile(shortFile.string() + ".missing").has_value());
    // Some systems let a folder be opened for reading, so a successful open alone must not count
    // as a level file.
    EXPECT_FALSE(readLevelRecordFile(std::filesystem::temp_directory_path()).has_value());
    std::filesystem::remove(shortFile);
}

TEST(LevelRecord, WritingReplacesThe280BytesAndKeepsTheRest) {
    Grid g;
    g(0, 0) = Wall;
    g(19, 13) = ManStart;
    // The old bytes are all '9', which the new grid never holds, so a cell left unwritten shows at
    // once. Emptying the file on opening would lose the tail.
    const auto longer = tempFile(std::string(280, '9') + "TAIL");
    ASSERT_TRUE(writeLevelRecordFile(longer, encodeRecord(g)));
    const std::string content = slurp(longer);
    EXPECT_EQ(content.size(), 284u);
    EXPECT_EQ(content.substr(280), "TAIL");
    EXPECT_EQ(content[0], '1');
    EXPECT_EQ(content[279], '6');
    EXPECT_EQ(content[1], '0');

    const auto fresh = longer.string() + ".new";
    ASSERT_TRUE(writeLevelRecordFile(fresh, encodeRecord(g)));
    EXPECT_EQ(slurp(fresh).size(), 280u);
    EXPECT_FALSE(writeLevelRecordFile(std::filesystem::temp_directory_path(), encodeRecord(g)));
    std::filesystem::remove(longer);
    std::filesystem::remove(fresh);
}

TEST(ProfileValue, ReadsTheLeadingWholeNumber) {
    struct Case { std::optional<std::string> text; int expected; };
    // The default 7 is only for a missing value: text without a leading number gives 0, and so
    // does a negative one. Too large a number stops at the 32-bit maximum.
    const Case cases[] = {
        {std::nullopt, 7}, {"12", 12}, {" 12", 12}, {"12abc", 12}, {"3.9", 3}, {"abc", 0}, {"", 0},
        {"-5", 0}, {"+4", 4}, {"99999999999999", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(profileIntFromText(c.text, 7), c.expected) << c.text.value_or("<missing>");
}

}  // namespace
