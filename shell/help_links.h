#pragma once
#include <cstdint>
#include <string>

#include "core/game_state.h"

namespace tovrik {

// Where the maker's pages and mail live: one place for the host names and
// addresses, under the reserved .example domain until real ones exist.
struct MakerAddresses {
    std::string webHost = "www.orvanta.example";
    std::string secondWebHost = "games.orvanta.example";
    std::string supportMail = "support@orvanta.example";
    std::string webmasterMail = "webmaster@orvanta.example";
};
const MakerAddresses& makerAddresses();

void mnu_Contents_Click(GameState& game);
void mnu_Web_Click(GameState& game);
void mnu_Faq_Click(GameState& game);
void mnu_WorldRecord_Click(GameState& game);
// The About window's link pictures.
void img_Web_Click(GameState& game, std::int16_t index);
void img_Email_Click(GameState& game, std::int16_t index);

}  // namespace tovrik
