#include "characters.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrik::art {

namespace {

using Map = std::vector<std::string>;

// Keys of the maps:
//   o outline        s skin        S skin in shade     r hair
//   H headwear       h headwear in shade
//   A sleeve         a sleeve in shade
//   T chest          t chest in shade     B buttons or zip
//   P legs           p legs in shade      K boots
// The figure is lit from the top left; the far leg and arm are in shade.

// Bodies, 16 wide, drawn with their top row at y 14.
const Map bodyDownA{
    "..oooooooooooo..",
    ".oAATTTTTTTtaao.",
    ".oAATTBTTBTtaao.",
    ".oAATTTTTTTtaao.",
    ".oAATTTTTTTtaao.",
    ".osSTTTTTTTtaao.",
    "..ooTTTTTTTtsSo.",
    "...oPPPPPPPpoo..",
    "...oPPPpPPPpo...",
    "...oPPPpPPPpo...",
    "..oKKKKoPPPpo...",
    "..oKKKKoPPPpo...",
    "..oooooooKKKKo..",
    "........oKKKKo..",
    "........oooooo..",
};
const Map bodyDownB{
    "..oooooooooooo..",
    ".oAATTTTTTTtaao.",
    ".oAATTBTTBTtaao.",
    ".oAATTTTTTTtaao.",
    ".oAATTTTTTTtaao.",
    ".oAATTTTTTTtsSo.",
    ".osSTTTTTTTtoo..",
    "..ooPPPPPPPpo...",
    "...oPPPpPPPpo...",
    "...oPPPpPPPpo...",
    "...oPPPpoKKKKo..",
    "...oPPPpoKKKKo..",
    "..oKKKKooooooo..",
    "..oKKKKo........",
    "..oooooo........",
};
// Facing left: the near arm swings forward while the far leg steps back, and
// the other way round in the second frame.
const Map bodyLeftA{
    ".....oooooo.....",
    "....oTTAAATto...",
    "....oTAAAaTto...",
    "...oAAAaoTTto...",
    "..oAAaoTTTTto...",
    "..osSoTTTTTto...",
    "...oooTTTTTto...",
    ".....oPPPPPpo...",
    "....oPPPoppppo..",
    "...oPPPo.opppo..",
    "..oPPPo...oppo..",
    ".oKKKKo...oKKo..",
    ".oKKKKKo..oKKKo.",
    ".oooooooo.ooooo.",
    "................",
};
const Map bodyLeftB{
    ".....oooooo.....",
    "....oTTAAATto...",
    "....oTTTAAAao...",
    "....oTTTTaAAao..",
    "....oTTTTToAaao.",
    "....oTTTTTtoSso.",
    "....oTTTTTtoooo.",
    ".....oPPPPPpo...",
    ".....oppoPPPo...",
    ".....oppoPPPo...",
    "....oppo.oPPPo..",
    "...oKKo...oPPo..",
    "..oKKKo..oKKKKo.",
    "..ooooo..oooooo.",
    "................",
};

// Heads, 12 wide, drawn with their top row at y 5.
const Map tibboDown{
    "...oooooo...",
    "..oHHHHHho..",
    ".oHHHHHHHho.",
    "ohhhhhhhhhho",
    ".orssssssro.",
    ".ossossosso.",
    ".osssssssSo.",
    ".osssoossSo.",
    "..osssssSo..",
    "...oooooo...",
};
const Map tibboUp{
    "...oooooo...",
    "..oHHHHHho..",
    ".oHHHHHHHho.",
    ".ohhhhhhhho.",
    ".orrrrrrrro.",
    ".osrrrrrrSo.",
    ".orrrrrrrro.",
    "..orrrrrro..",
    "..osssssSo..",
    "...oooooo...",
};
const Map tibboLeft{
    "....oooooo..",
    "...oHHHHHho.",
    "..oHHHHHHHho",
    "ohhhhhhhhhho",
    ".osssssrrrro",
    ".ososssSrrro",
    "ossssssSrrro",
    ".osssssSSrro",
    "..ossssSSo..",
    "...oooooo...",
};
const Map wennaDown{
    "...oooooo...",
    "..oHHHHHho..",
    ".oHHHHHHHho.",
    ".oHHrrrrHho.",
    ".oHsssssSho.",
    ".oHsossosho.",
    ".oHsssssSho.",
    ".oHssoosSho.",
    "..oHssssho..",
    "...oooooo...",
};
const Map wennaUp{
    "...oooooo...",
    "..oHHHHHho..",
    ".oHHHHHHHho.",
    ".oHHHHHHHho.",
    ".oHHHHHHHho.",
    ".oHHHHHHhho.",
    ".ohHHHHHhho.",
    "..ohhHHhho..",
    "..ossHhsSo..",
    "...oooooo...",
};
const Map wennaLeft{
    "...ooooooo..",
    "..oHHHHHHho.",
    ".oHHHHHHHHho",
    ".oHrrHHHHHho",
    ".ossssHHHhho",
    ".osossHHHhho",
    "osssssHHHhoo",
    ".osssSHHhhHo",
    "..osssShhoho",
    "...ooooooo..",
};

struct Look {
    const Map* down;
    const Map* left;
    const Map* up;
    std::map<char, Colour> keys;
};

const Look& look(int character) {
    static const Colour outline = rgb(22, 16, 16), skin = rgb(242, 192, 150), skinShade = rgb(202, 142, 106);
    static const std::array<Look, CharacterTotal> looks = std::to_array<Look>({
        // Tibbo: a warehouse worker in a blue cap and blue overalls over a cream shirt.
        {&tibboDown, &tibboLeft, &tibboUp,
         {{'o', outline}, {'s', skin}, {'S', skinShade}, {'r', rgb(112, 64, 30)},
          {'H', rgb(64, 116, 226)}, {'h', rgb(30, 60, 150)},
          {'A', rgb(238, 226, 196)}, {'a', rgb(188, 174, 148)},
          {'T', rgb(56, 98, 210)}, {'t', rgb(30, 56, 136)}, {'B', rgb(250, 212, 64)},
          {'P', rgb(56, 98, 210)}, {'p', rgb(30, 56, 136)}, {'K', rgb(92, 56, 30)}}},
        // Wenna: a red headscarf and a green jacket over brown trousers.
        {&wennaDown, &wennaLeft, &wennaUp,
         {{'o', outline}, {'s', skin}, {'S', skinShade}, {'r', rgb(84, 46, 24)},
          {'H', rgb(224, 44, 44)}, {'h', rgb(140, 20, 26)},
          {'A', rgb(64, 164, 74)}, {'a', rgb(32, 102, 46)},
          {'T', rgb(64, 164, 74)}, {'t', rgb(32, 102, 46)}, {'B', rgb(32, 102, 46)},
          {'P', rgb(104, 80, 62)}, {'p', rgb(68, 50, 40)}, {'K', rgb(58, 38, 28)}}},
    });
    if (character < 0 || character >= CharacterTotal) throw std::out_of_range("no such character");
    return looks[std::size_t(character)];
}

// Seen from the back there are no buttons.
Map backOf(const Map& body) {
    Map m = body;
    for (std::string& row : m)
        for (char& c : row)
            if (c == 'B') c = 'T';
    return m;
}

}  // namespace

Canvas figure(int character, int frame) {
    const Look& l = look(character);
    const bool second = frame % 2 == 1;
    Canvas c(Tile, Tile);
    switch (frame / 2) {
    case 0:
        c.stamp(8, 14, second ? bodyDownB : bodyDownA, l.keys);
        c.stamp(10, 5, *l.down, l.keys);
        break;
    case 1:
    case 3:
        c.stamp(8, 14, second ? bodyLeftB : bodyLeftA, l.keys);
        c.stamp(9, 5, *l.left, l.keys);
        break;
    case 2:
        c.stamp(8, 14, backOf(second ? bodyDownB : bodyDownA), l.keys);
        c.stamp(10, 5, *l.up, l.keys);
        break;
    default:
        throw std::out_of_range("no such frame");
    }
    // Facing right is facing left in a mirror; the light falls mostly from
    // above, so the mirrored figure still sits in the same light.
    if (frame / 2 == 3) c = c.mirrored();
    return c;
}

Canvas characterTile(const Scenery& s, int character, int frame) {
    Canvas t = floorTile(s);
    // A soft shadow under the feet keeps him standing on the floor.
    const Colour shadow = s.colours.at("floor_dark");
    t.hline(11, 21, 29, shadow);
    t.hline(10, 22, 28, shadow);
    t.draw(figure(character, frame), 0, 0);
    return t;
}

}  // namespace tovrik::art
