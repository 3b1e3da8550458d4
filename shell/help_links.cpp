/*
 * Answers the help entries and the link pictures by passing a file name or a built address to the
 * help and address ports. Without the port a click does nothing.
 */
#include "shell/help_links.h"
#include "model/game_files.h"

namespace tovrik {

const MakerAddresses& makerAddresses() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MakerAddresses addresses;
    return addresses;
}

namespace {
void open(GameState& game, const std::string& url) {
    if (game.ports.address) game.ports.address->OpenAddress(url);
}
// pathAndQuery must bring its own leading slash, since none is put after the host.
std::string web(const std::string& host, const char* pathAndQuery) { return "http://" + host + pathAndQuery; }
}  // namespace

void mnu_Contents_Click(GameState& game) {
    if (game.ports.help) game.ports.help->OpenHelpContents(HelpFileName);
}

void mnu_Web_Click(GameState& game) { open(game, web(makerAddresses().webHost, "/?FromTovrikMenu")); }
void mnu_Faq_Click(GameState& game) { open(game, web(makerAddresses().webHost, "/english/faq.htm?FromTovrikMenu")); }
void mnu_WorldRecord_Click(GameState& game) {
    open(game, web(makerAddresses().webHost, "/english/records.htm?FromTovrikMenu"));
}

void img_Web_Click(GameState& game, std::int16_t index) {
    const auto& a = makerAddresses();
    // Index 0 takes the first host, any other index the second.
    open(game, web(index == 0 ? a.webHost : a.secondWebHost, "/?FromTovrikWindow"));
}

void img_Email_Click(GameState& game, std::int16_t index) {
    const auto& a = makerAddresses();
    open(game, "mailto:" + (index == 0 ? a.supportMail : a.webmasterMail));
}

}  // namespace tovrik
