// The committed pictures must be exactly what the generator draws, and have
// the sizes and the tile identities the game's drawing relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include <QCoreApplication>

#include "art.h"
#include "model/sheet_layout.h"
#include "write_png.h"

namespace fs = std::filesystem;
using namespace tovrik::art;
using tovrik::BackgroundTotal, tovrik::CharacterTotal, tovrik::ObjColumns, tovrik::SceneryTotal, tovrik::ShimmerPhases,
    tovrik::SpriteFrames, tovrik::SpriteRows;

namespace {

// Artwork paths such as sheets/obj.png are relative, and every read of a committed picture or text
// joins them onto this folder.
const fs::path Assets = TOVRIK_ASSETS_DIR;

// Everything is rendered on the first call and kept until the process ends, so the tests share one
// drawing, and the const reference keeps a test from changing what the next one sees.
const Artwork& art() {
    static const Artwork a = renderAll();
    return a;
}

Canvas committed(const std::string& path) { return readPng(Assets / path); }

// Binary mode leaves line endings as they are, so texts are compared byte for byte. A file that
// does not open gives an empty string rather than an error.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the distinct values in the w by h rectangle whose top left corner is x, y. The alpha is
// part of a Colour, so a transparent background uses up one of the counted colours.
std::size_t colourCount(const Canvas& c, int x, int y, int w, int h) {
    std::set<Colour> seen;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) seen.insert(c.at(i, j));
    return seen.size();
}

// Column first, then row, in tiles of 32 pixels. On the obj sheet the tests use column 0 as the
// background, 2 as the floor, 4 as the plain crate, 5 as the crate on a goal, and 6 onwards as the
// standing men, one column for each character.
Canvas tile(const Canvas& sheet, int col, int row) { return sheet.crop(col * 32, row * 32, 32, 32); }

// A scratch folder that lasts as long as the object. The process id in its name keeps test runs
// going on side by side apart, but two objects alive in one process would share the folder and the
// second would empty it, so a test holds one at a time.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("tovrik_art_test_" + std::to_string(::getpid()))) {
        // An earlier run that was killed may have left a folder under the same process id; its
        // files must not pass for freshly written ones.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(ArtOutput, RegeneratedFilesMatchTheCommittedOnes) {
    TempDir dir;
    // Everything below reads these files back, so the test ends here when the writing fails.
    ASSERT_TRUE(writeAll(art(), dir.path()));
    for (const Picture& p : art().pictures) {
        SCOPED_TRACE(p.path);
        const Canvas fresh = readPng(dir.path() / p.path);
        // What was written reads back as what was drawn...
        EXPECT_EQ(fresh, p.image);
        // ...and as what is committed, pixel for pixel.
        const Canvas old = committed(p.path);
        // A size that differs ends the whole test, so the pictures after this one are not compared
        // in that run.
        ASSERT_EQ(old.width(), fresh.width());
        ASSERT_EQ(old.height(), fresh.height());
        EXPECT_TRUE(old == fresh) << "regenerate the pictures: cmake --build <build> --target regenerate_art";
    }
    for (const TextFile& t : art().texts) {
        SCOPED_TRACE(t.path);
        EXPECT_EQ(readText(dir.path() / t.path), readText(Assets / t.path));
    }
}

// The opposite direction to the test above: that one starts from what is drawn and cannot notice a
// leftover file in the folders. Texts count as made too, since they lie beside the pictures.
TEST(ArtOutput, EveryCommittedPictureComesFromTheGenerator) {
    std::set<std::string> made;
    for (const Picture& p : art().pictures) made.insert(p.path);
    for (const TextFile& t : art().texts) made.insert(t.path);
    for (const char* folder : {"sheets", "about", "icons"})
        for (const auto& e : fs::directory_iterator(Assets / folder)) {
            // Rebuilt as folder/name with a forward slash, the form the artwork's own paths have,
            // so that the lookup in the set can match.
            const std::string rel = std::string(folder) + "/" + e.path().filename().string();
            EXPECT_TRUE(made.count(rel)) << rel << " is committed but not drawn by the generator";
        }
}

TEST(ArtOutput, EveryPictureHasItsExactSize) {
    // The sizes are written out here, not taken from the generator, so a change that alters the
    // drawing and the committed files alike still fails. The digits' 130 x 69 is ten cells of 13
    // across and three rows of 23 down.
    const std::map<std::string, std::pair<int, int>> sizes{
        {"sheets/obj.png", {ObjColumns * 32, SceneryTotal * 32}},
        {"sheets/sprite.png", {SpriteFrames * 32, SpriteRows * 32}},
        {"sheets/goal.png", {ShimmerPhases * 32, SceneryTotal * 32}},
        {"sheets/number.png", {130, 69}},   {"about/title.png", {357, 49}},     {"about/notice.png", {308, 29}},
        {"about/author.png", {91, 29}},     {"about/win0.png", {101, 29}},      {"about/win1.png", {221, 29}},
        {"about/win2.png", {140, 29}},      {"about/win3.png", {250, 29}},      {"about/web0.png", {162, 26}},
        {"about/web1.png", {192, 26}},      {"about/email0.png", {192, 26}},    {"about/email1.png", {215, 26}},
        {"about/link_cursor.png", {32, 32}}, {"icons/tovrik-32.png", {32, 32}}, {"icons/tovrik-48.png", {48, 48}},
        {"icons/tovrik-64.png", {64, 64}},  {"icons/tovrik-128.png", {128, 128}}, {"icons/tovrik-256.png", {256, 256}},
    };
    std::set<std::string> made;
    for (const Picture& p : art().pictures) made.insert(p.path);
    for (const auto& [path, size] : sizes) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(made.count(path));
        const Canvas c = committed(path);
        EXPECT_EQ(c.width(), size.first);
        EXPECT_EQ(c.height(), size.second);
    }
}

TEST(Sheets, TilesThatMustBeIdenticalAre) {
    const Canvas obj = committed("sheets/obj.png"), sprite = committed("sheets/sprite.png");
    // The heights come first because the loop crops tiles down to the last row of both sheets. The
    // sprite sheet holds one block of SceneryTotal rows for each character, so character c in a
    // scenery stands at SceneryTotal * c + row.
    ASSERT_EQ(obj.height(), SceneryTotal * 32);
    ASSERT_EQ(sprite.height(), SpriteRows * 32);
    for (int row = 0; row < SceneryTotal; ++row) {
        SCOPED_TRACE("scenery " + std::to_string(row));
        // The crate on a goal is drawn still as a plain crate.
        EXPECT_TRUE(tile(obj, 5, row) == tile(obj, 4, row));
        // Rows past the backgrounds repeat the green one.
        if (row >= BackgroundTotal) {
            EXPECT_TRUE(tile(obj, 0, row) == tile(obj, 0, 0));
        }
        // The standing man of the board is the first frame of his animation.
        for (int c = 0; c < CharacterTotal; ++c)
            EXPECT_TRUE(tile(sprite, 0, SceneryTotal * c + row) == tile(obj, 6 + c, row));
    }
    // Without this, the repeated rows could all match merely because the backgrounds were the same
    // picture.
    EXPECT_FALSE(tile(obj, 0, 0) == tile(obj, 0, 1));
}

TEST(Sheets, AnimationFramesChange) {
    const Canvas sprite = committed("sheets/sprite.png"), goal = committed("sheets/goal.png"),
                 obj = committed("sheets/obj.png");
    for (int row = 0; row < SpriteRows; ++row)
        for (int f = 0; f < SpriteFrames; f += 2) {
            // Frames are taken in pairs: 2 must differ from 3 and from the standing frame 0, but 2
            // and 4 may be alike. The step of two reads f + 1, so SpriteFrames has to be even.
            SCOPED_TRACE("sprite row " + std::to_string(row) + " frame " + std::to_string(f));
            EXPECT_FALSE(tile(sprite, f, row) == tile(sprite, f + 1, row));
            if (f > 0) {
                EXPECT_FALSE(tile(sprite, f, row) == tile(sprite, 0, row));
            }
        }
    for (int row = 0; row < SceneryTotal; ++row) {
        SCOPED_TRACE("goal row " + std::to_string(row));
        // Dim, mid, bright, mid: three different phases, none of them the
        // still crate.
        EXPECT_FALSE(tile(goal, 0, row) == tile(goal, 1, row));
        EXPECT_FALSE(tile(goal, 1, row) == tile(goal, 2, row));
        EXPECT_TRUE(tile(goal, 1, row) == tile(goal, 3, row));
        for (int f = 0; f < 4; ++f) EXPECT_FALSE(tile(goal, f, row) == tile(obj, 4, row));
    }
}

// Contrast as screen readability guidelines weigh it: the relative luminance
// of the lighter colour against the darker one, from 1:1 up to 21:1.
double luminance(Colour c) {
    // Undoes the sRGB curve for one channel, giving 0 to 1. Values up to 10 fall on the straight
    // part (10 / 255 is about 0.039), 11 and above on the power curve.
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
    return 0.2126 * linear(red(c)) + 0.7152 * linear(green(c)) + 0.0722 * linear(blue(c));
}

double contrast(Colour a, Colour b) {
    const double la = luminance(a), lb = luminance(b);
    // The order of the two colours does not matter. The 0.05 keeps the divisor above zero for
    // black: white on black is 1.05 / 0.05, or 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Sheets, ACrateOnAGoalShowsItOnItsFaceInEveryShimmerPhase) {
    const Canvas obj = committed("sheets/obj.png"), goal = committed("sheets/goal.png");
    for (int row = 0; row < SceneryTotal; ++row) {
        const Canvas crate = tile(obj, 4, row);
        // Phase 2 is also the edit bar's crate-on-goal button, beside the
        // plain crate of its crate button.
        for (int phase = 0; phase < ShimmerPhases; ++phase) {
            SCOPED_TRACE("scenery " + std::to_string(row) + " phase " + std::to_string(phase));
            const Canvas placed = tile(goal, phase, row);
            // Not a rim round the crate: a quarter of the face inside it,
            // the middle 16 x 16, stands out at 3:1 from the plain crate.
            int marked = 0;
            for (int y = 8; y < 24; ++y)
                for (int x = 8; x < 24; ++x) marked += contrast(placed.at(x, y), crate.at(x, y)) >= 3.0;
            // The comparison adds 0 or 1 for each pixel, so at least 64 of the 256 must stand out.
            EXPECT_GE(marked, 16 * 16 / 4);
        }
    }
}

// How a tile that repeats reads from afar: its overall contrast (lightest
// pixel against darkest), how busy it is (the mean contrast between
// neighbouring pixels, over the tile's seams too, above 1:1), and how bright.
struct Texture {
    // A tile of one flat colour has contrast 1 and busy 0; brightness is the mean luminance, from
    // 0 to 1.
    double contrast, busy, brightness;
};

Texture texture(const Canvas& t) {
    // The lowest and highest start at the opposite ends of the luminance range, so the first pixel
    // already replaces them or equals them.
    double lo = 1, hi = 0, busy = 0, sum = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const Colour c = t.at(x, y);
            lo = std::min(lo, luminance(c));
            hi = std::max(hi, luminance(c));
            sum += luminance(c);
            // Each pixel is set against its right and lower neighbours only, so a pair is not
            // counted from both sides. The remainder wraps column 31 round to column 0, which
            // brings in the seams. That makes two pairs a pixel, hence the division by 2 * n
            // below.
            busy += contrast(c, t.at((x + 1) % t.width(), y)) - 1 + contrast(c, t.at(x, (y + 1) % t.height())) - 1;
        }
    const double n = t.width() * t.height();
    return {(hi + 0.05) / (lo + 0.05), busy / (2 * n), sum / n};
}

TEST(Sheets, BothBackgroundsSitBehindEveryBoard) {
    const Canvas obj = committed("sheets/obj.png");
    for (int b = 0; b < BackgroundTotal; ++b) {
        // Rows below BackgroundTotal are enough, since the later ones repeat row 0. Each
        // background must stay under the floors of all sceneries, not just its own, in all three
        // measures.
        const Texture back = texture(tile(obj, 0, b));
        for (int row = 0; row < SceneryTotal; ++row) {
            SCOPED_TRACE("background " + std::to_string(b) + ", floor of scenery " + std::to_string(row));
            const Texture floor = texture(tile(obj, 2, row));
            EXPECT_LT(back.contrast, floor.contrast);
            EXPECT_LT(back.busy, floor.busy);
            EXPECT_LT(back.brightness, floor.brightness);
        }
    }
}

TEST(Sheets, NoTwoSceneriesShareFloorOrCrateColours) {
    const Canvas obj = committed("sheets/obj.png");
    // The mean colour of a tile's inner part, where the scenery's material shows.
    auto mean = [&obj](int col, int row) {
        long r = 0, g = 0, b = 0;
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x) {
                const Colour c = obj.at(col * 32 + x, row * 32 + y);
                r += red(c), g += green(c), b += blue(c);
            }
        // The inner 16 x 16 pixels make 256; the division drops the fraction.
        return std::array<long, 3>{r / 256, g / 256, b / 256};
    };
    auto apart = [](std::array<long, 3> a, std::array<long, 3> b) {
        const long dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        // Squared distance against squared limit, so no root is needed. Channels that differ by 24
        // each give 1728 and pass the 1600; by 23 each they give 1587 and fail.
        return dr * dr + dg * dg + db * db >= 40 * 40;
    };
    for (int a = 0; a < SceneryTotal; ++a)
        for (int b = a + 1; b < SceneryTotal; ++b) {
            SCOPED_TRACE("sceneries " + std::to_string(a) + " and " + std::to_string(b));
            EXPECT_TRUE(apart(mean(2, a), mean(2, b))) << "floors alike";
            EXPECT_TRUE(apart(mean(4, a), mean(4, b))) << "crates alike";
        }
}

TEST(Sheets, EachSceneryRowKeepsToSixteenColours) {
    const Canvas obj = committed("sheets/obj.png"), sprite = committed("sheets/sprite.png"),
                 goal = committed("sheets/goal.png");
    for (int row = 0; row < SceneryTotal; ++row) {
        SCOPED_TRACE("scenery " + std::to_string(row));
        // Starts at x = 32 to leave out the background in column 0; the five tiles after it share
        // one allowance of sixteen.
        EXPECT_LE(colourCount(obj, 32, row * 32, 5 * 32, 32), 16u);  // wall, floor, goal, crates
        EXPECT_LE(colourCount(goal, 0, row * 32, 128, 32), 16u);
        for (int c = 0; c < CharacterTotal; ++c)
            EXPECT_LE(colourCount(sprite, 0, (SceneryTotal * c + row) * 32, 256, 32), 16u);
    }
    const Canvas icon = committed("icons/tovrik-32.png");
    EXPECT_LE(colourCount(icon, 0, 0, 32, 32), 16u);
}

TEST(Sheets, DigitsShowAllSegmentsLitOrFaint) {
    const Canvas n = committed("sheets/number.png");
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE("digit row " + std::to_string(row));
        // The 8 of each row serves as the stencil for the other digits in that row, in cells of 13
        // x 23.
        const Canvas eight = n.crop(8 * 13, row * 23, 13, 23);
        // Every digit has ink where an 8 has it, lit or not, and black elsewhere.
        std::set<Colour> lit;
        for (int d = 0; d < 10; ++d)
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 13; ++x) {
                    const Colour p = n.at(d * 13 + x, row * 23 + y), black = rgb(0, 0, 0);
                    // Both sides are yes or no: a pixel must be black exactly where the 8 is
                    // black, whatever colour its ink has.
                    EXPECT_EQ(p == black, eight.at(x, y) == black) << "digit " << d << " at " << x << "," << y;
                    if (d == 8 && p != black) lit.insert(p);
                }
        // One single ink colour in the 8 means that none of its segments is faint.
        EXPECT_EQ(lit.size(), 1u);
        // No two digits alike.
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                EXPECT_FALSE(n.crop(a * 13, row * 23, 13, 23) == n.crop(b * 13, row * 23, 13, 23));
    }
}

TEST(About, LinkCursorHotSpotIsOnTheHand) {
    std::istringstream in(readText(Assets / "about/link_cursor.hotspot"));
    int x = -1, y = -1;
    // The file holds x and then y as plain numbers. A missing or empty file stops the test here.
    ASSERT_TRUE(in >> x >> y);
    const Canvas cur = committed("about/link_cursor.png");
    // Checked before the pixel is read, as the numbers come from a text file and could point
    // outside the picture.
    ASSERT_TRUE(cur.inside(x, y));
    EXPECT_EQ(alpha(cur.at(x, y)), 255);
    // Nothing of the hand above the tip, and a transparent corner.
    for (int j = 0; j < y; ++j) EXPECT_EQ(alpha(cur.at(x, j)), 0);
    EXPECT_EQ(alpha(cur.at(31, 31)), 0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A platform already chosen in the environment is kept. Otherwise offscreen, which needs no
    // display, is set before the application object is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
