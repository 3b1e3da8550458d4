/*
 * Finds which presets a MIDI file can ask for and cuts a sound font down to them. presetsOf
 * gathers pairs of bank and program from the program changes, cutSoundFontFile finds the preset
 * list in the font on disk, and cutPresetData rebuilds that list with the kept presets and the
 * instruments they use. The samples are not copied: the result holds a new RIFF header, the range
 * of the old file to keep and the preset list that follows it. A broken structure met on the way
 * gives nullopt instead of a partial cut.
 */
#include "sound_font_subset.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <map>
#include <vector>

#include "sound_file_checks.h"

namespace tovrik::audio {
namespace {

void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Overwrites bytes that are already there, where put appends; the field must lie within out.
void setLe(std::string& out, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
}

std::uint32_t be(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// A list of fixed-size records, the last of them the terminal one.
struct Records {
    std::string_view bytes;
    std::size_t size = 0;
    // Counts the terminal record too, so the real ones have indices below count() - 1.
    std::size_t count() const { return bytes.size() / size; }
    std::string_view at(std::size_t i) const { return bytes.substr(i * size, size); }
};

// The generator whose amount, at offset 2 of its record, is the index of an instrument.
constexpr std::uint32_t kInstrumentGen = 41;

}  // namespace

std::optional<std::set<Preset>> presetsOf(std::string_view b) {
    // The walk below leans on this check: chunk sizes, event lengths and data bytes up to the last
    // track are known to be good.
    if (!wholeMidiLength(b)) return std::nullopt;
    // Every channel starts on program 0 of bank 0, the drums on kit 0.
    std::set<Preset> wanted{{0, 0}, {128, 0}};
    // The latest bank select on each channel, kept until the next one there.
    std::array<int, 16> bank{};
    const std::size_t headerSize = be(b, 4, 4);
    for (std::size_t at = 8 + headerSize; at + 8 <= b.size();) {
        const std::size_t size = be(b, at + 4, 4);
        if (size > b.size() - at - 8) break;  // what follows the last track is not read
        const std::size_t end = at + 8 + size;
        if (b.substr(at, 4) == "MTrk") {
            std::uint8_t running = 0;
            for (std::size_t i = at + 8; i < end;) {
                while (i < end && (static_cast<std::uint8_t>(b[i]) & 0x80)) ++i;  // the delta time
                // The loop above stopped on the delta time's last byte, the one without the high
                // bit, so one more step reaches the event.
                if (++i >= end) break;
                std::uint8_t status = static_cast<std::uint8_t>(b[i]);
                if (status & 0x80) ++i;
                else status = running;
                if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                    if (status == 0xFF) ++i;
                    std::size_t length = 0;
                    while (i < end) {
                        const auto c = static_cast<std::uint8_t>(b[i++]);
                        // Seven bits per byte, high ones first: 81 00 means 128 bytes to skip.
                        length = length << 7 | (c & 0x7Fu);
                        if (!(c & 0x80)) break;
                    }
                    i += length;
                    running = 0;
                    continue;
                }
                running = status;
                const int channel = status & 0x0F;
                const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if (i + data > end) break;
                // Controller 0 is the bank select; it only takes effect with a later program
                // change on the channel.
                if ((status & 0xF0) == 0xB0 && b[i] == 0) bank[static_cast<std::size_t>(channel)] = b[i + 1];
                if ((status & 0xF0) == 0xC0) {
                    const int program = b[i];
                    // Channel index 9 is the drum channel, whose kits sit in bank 128 whatever
                    // bank was selected. On channel 0, B0 00 08 and then C0 05 ask for bank 8,
                    // program 5, and add {8, 5}, {8, 0} and {0, 5}.
                    const int chosen = channel == 9 ? 128 : bank[static_cast<std::size_t>(channel)];
                    // What the synthesizer falls back to when the font lacks the choice.
                    wanted.insert({chosen, program});
                    wanted.insert({chosen, 0});
                    wanted.insert({channel == 9 ? 128 : 0, program});
                }
                i += data;
            }
        }
        at = end;
    }
    return wanted;
}

// Takes the chunks that follow the "pdta" list type and returns a complete new LIST chunk. A first
// pass picks the presets and collects the instruments they name; build then copies both groups and
// renumbers the links between the lists. It gives nullopt when a list is absent or malformed, a
// link it follows is out of range, or no wanted preset is in the font.
std::optional<std::string> cutPresetData(std::string_view pdta, const std::set<Preset>& presets) {
    std::map<std::string, Records> lists;
    // The record size of each list in the SoundFont 2 format; chunks with other names are passed
    // over.
    const std::map<std::string, std::size_t> sizes = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                                                       {"ibag", 4}, {"imod", 10}, {"igen", 4}, {"shdr", 46}};
    for (std::size_t at = 0; at + 8 <= pdta.size();) {
        const std::string id(pdta.substr(at, 4));
        const std::size_t size = little(pdta, at + 4, 4);
        if (size > pdta.size() - at - 8) return std::nullopt;
        const auto known = sizes.find(id);
        if (known != sizes.end()) {
            // At least the terminal record must be there, as later code subtracts one from the
            // counts.
            if (size % known->second != 0 || size / known->second < 1) return std::nullopt;
            lists[id] = Records{pdta.substr(at + 8, size), known->second};
        }
        at += 8 + size + (size & 1);
    }
    if (lists.size() != sizes.size()) return std::nullopt;
    const Records &phdr = lists["phdr"], &pbag = lists["pbag"], &pmod = lists["pmod"], &pgen = lists["pgen"];
    const Records &inst = lists["inst"], &ibag = lists["ibag"], &imod = lists["imod"], &igen = lists["igen"];

    // Zones [first, last) of one preset or instrument, and their generators and modulators.
    struct Span {
        std::size_t first, last;
    };
    auto bagsOf = [](const Records& headers, std::size_t i, std::size_t field, const Records& bags) -> std::optional<Span> {
        // A record stores only where its zones begin; they end where the next record's begin.
        // Fields 3 and 5 mean zones 3 and 4, and the last real record needs the terminal one after
        // it.
        const std::size_t first = little(headers.at(i), field, 2), last = little(headers.at(i + 1), field, 2);
        // last itself must be a valid record, since partsOf reads the zone after the one it is
        // asked about.
        if (first > last || last >= bags.count()) return std::nullopt;
        return Span{first, last};
    };
    auto partsOf = [](const Records& bags, std::size_t bag, std::size_t field, const Records& parts) -> std::optional<Span> {
        const std::size_t first = little(bags.at(bag), field, 2), last = little(bags.at(bag + 1), field, 2);
        // last may equal the count here, as the record at last is not read; build is stricter and
        // keeps the terminal record out.
        if (first > last || last >= parts.count() + 1) return std::nullopt;
        return Span{first, last};
    };

    std::vector<std::size_t> keptPresets;
    std::set<std::size_t> usedInstruments;
    for (std::size_t p = 0; p + 1 < phdr.count(); ++p) {
        // The header holds the program at offset 20 and the bank at 22, while a Preset has the
        // bank first.
        const Preset id{static_cast<int>(little(phdr.at(p), 22, 2)), static_cast<int>(little(phdr.at(p), 20, 2))};
        if (!presets.count(id)) continue;
        const auto bags = bagsOf(phdr, p, 24, pbag);
        if (!bags) return std::nullopt;
        for (std::size_t z = bags->first; z < bags->last; ++z) {
            const auto gens = partsOf(pbag, z, 0, pgen);
            if (!gens) return std::nullopt;
            for (std::size_t g = gens->first; g < gens->last; ++g)
                if (little(pgen.at(g), 0, 2) == kInstrumentGen) {
                    const std::size_t i = little(pgen.at(g), 2, 2);
                    // The index must name a real instrument, not the terminal record.
                    if (i + 1 >= inst.count()) return std::nullopt;
                    usedInstruments.insert(i);
                }
        }
        keptPresets.push_back(p);
    }
    if (keptPresets.empty()) return std::nullopt;

    // Headers, zones, generators and modulators of the kept ones, renumbered.
    struct Built {
        std::string headers, bags, mods, gens;
    };
    // Serves presets and instruments alike: their headers differ in size and in where the zone
    // index sits, and only presets pass a renumber map. The three counters run on across all kept
    // headers, so each new index is the number of records written so far.
    auto build = [&](const Records& headers, const std::vector<std::size_t>& kept, std::size_t bagField, const Records& bags,
                     const Records& mods, const Records& gens, const std::map<std::size_t, std::size_t>* renumber,
                     const char* terminal) -> std::optional<Built> {
        Built out;
        std::size_t bagCount = 0, modCount = 0, genCount = 0;
        for (std::size_t h : kept) {
            std::string header(headers.at(h));
            // Set before this header's zones are counted: if the first kept preset has 3 zones,
            // the second one's index becomes 3.
            setLe(header, bagField, static_cast<std::uint32_t>(bagCount), 2);
            out.headers += header;
            const auto zones = bagsOf(headers, h, bagField, bags);
            if (!zones) return std::nullopt;
            for (std::size_t z = zones->first; z < zones->last; ++z, ++bagCount) {
                const auto g = partsOf(bags, z, 0, gens), m = partsOf(bags, z, 2, mods);
                // The terminal generator and modulator must not be copied in the middle of the new
                // lists; fresh ones are added at the end.
                if (!g || !m || g->last > gens.count() - 1 || m->last > mods.count() - 1) return std::nullopt;
                // A zone record is the index of its first generator and then of its first
                // modulator, two bytes each.
                put(out.bags, static_cast<std::uint32_t>(genCount), 2);
                put(out.bags, static_cast<std::uint32_t>(modCount), 2);
                for (std::size_t k = g->first; k < g->last; ++k, ++genCount) {
                    std::string gen(gens.at(k));
                    if (renumber && little(gen, 0, 2) == kInstrumentGen)
                        setLe(gen, 2, static_cast<std::uint32_t>(renumber->at(little(gen, 2, 2))), 2);
                    out.gens += gen;
                }
                for (std::size_t k = m->first; k < m->last; ++k, ++modCount) out.mods += mods.at(k);
            }
        }
        // The terminal header closes the last real one: its zone index is the total count, and the
        // rest is zero apart from the name.
        std::string end(headers.size, '\0');
        end.replace(0, std::char_traits<char>::length(terminal), terminal);
        setLe(end, bagField, static_cast<std::uint32_t>(bagCount), 2);
        out.headers += end;
        // The terminal zone likewise marks where the last real zone's generators and modulators
        // end.
        put(out.bags, static_cast<std::uint32_t>(genCount), 2);
        put(out.bags, static_cast<std::uint32_t>(modCount), 2);
        out.mods += std::string(mods.size, '\0');
        out.gens += std::string(gens.size, '\0');
        return out;
    };
    std::map<std::size_t, std::size_t> newIndex;
    std::vector<std::size_t> keptInstruments(usedInstruments.begin(), usedInstruments.end());
    // The set is in ascending order, so instruments 4 and 9 become 0 and 1, the order in which
    // build writes them.
    for (std::size_t k = 0; k < keptInstruments.size(); ++k) newIndex[keptInstruments[k]] = k;
    const auto p = build(phdr, keptPresets, 24, pbag, pmod, pgen, &newIndex, "EOP");
    const auto i = build(inst, keptInstruments, 20, ibag, imod, igen, nullptr, "EOI");
    if (!p || !i) return std::nullopt;

    std::string body = "pdta";
    for (const auto& [id, bytes] : {std::pair<const char*, const std::string*>{"phdr", &p->headers}, {"pbag", &p->bags},
                                    {"pmod", &p->mods}, {"pgen", &p->gens}, {"inst", &i->headers}, {"ibag", &i->bags},
                                    {"imod", &i->mods}, {"igen", &i->gens}}) {
        body += id;
        put(body, static_cast<std::uint32_t>(bytes->size()), 4);
        body += *bytes;
    }
    // The sample headers go over whole, so sample indices in the copied instrument generators
    // still hold without renumbering.
    body += "shdr";
    put(body, static_cast<std::uint32_t>(lists["shdr"].bytes.size()), 4);
    body += lists["shdr"].bytes;
    std::string list = "LIST";
    // The size covers the "pdta" type that body starts with, but not the eight bytes of the LIST
    // header.
    put(list, static_cast<std::uint32_t>(body.size()), 4);
    return list + body;
}

// Reads only chunk heads and the preset list, not the samples, so the cost does not grow with the
// sample data. The file is closed on the single way out after the search, so a new early return
// would have to close it too.
std::optional<FontSubset> cutSoundFontFile(const std::string& path, const std::set<Preset>& presets) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto readAt = [fd](std::uint64_t at, std::size_t n) {
        std::string out(n, '\0');
        // A failed or short read gives a shorter string, which callers notice by its length.
        const ssize_t got = ::pread(fd, out.data(), n, static_cast<off_t>(at));
        out.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return out;
    };
    std::optional<FontSubset> cut;
    const std::string riff = readAt(0, 12);
    // A failed seek gives -1, which the end > 12 test below turns away. pread takes its own
    // offset, so moving the file position does no harm.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (riff.size() == 12 && riff.compare(0, 4, "RIFF") == 0 && riff.compare(8, 4, "sfbk") == 0 && end > 12) {
        // The preset data come last, as every font writes them.
        for (std::uint64_t at = 12; at + 12 <= static_cast<std::uint64_t>(end);) {
            const std::string head = readAt(at, 12);
            if (head.size() < 12) break;
            const std::uint64_t size = little(head, 4, 4);
            // The loop condition leaves at least twelve bytes from at, so the subtraction cannot
            // go below zero.
            if (size > static_cast<std::uint64_t>(end) - at - 8) break;
            if (head.compare(0, 4, "LIST") == 0 && head.compare(8, 4, "pdta") == 0 && size < (16u << 20)) {
                // The chunk's size includes the four bytes of the list type, which head already
                // holds.
                const std::string pdta = readAt(at + 12, static_cast<std::size_t>(size - 4));
                if (pdta.size() + 4 != size) break;
                if (auto list = cutPresetData(pdta, presets)) {
                    FontSubset s;
                    s.keptFrom = 12;
                    // The kept range stops just before the old preset list, so the new one takes
                    // its place.
                    s.keptTo = at;
                    s.presetData = std::move(*list);
                    s.header = "RIFF";
                    // Counts "sfbk", the kept range and the new list: with the old list at 1012
                    // and a new one of 500 bytes, 4 + 1000 + 500 = 1504.
                    put(s.header, static_cast<std::uint32_t>(4 + (at - 12) + s.presetData.size()), 4);
                    s.header += "sfbk";
                    cut = std::move(s);
                }
                // The first preset list decides; if it could not be cut, cut is still empty and
                // nullopt is returned.
                break;
            }
            at += 8 + size + (size & 1);
        }
    }
    ::close(fd);
    return cut;
}

}  // namespace tovrik::audio
