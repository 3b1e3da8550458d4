/*
 * Walks WAV and MIDI bytes chunk by chunk and refuses them once a length points past the end. Both
 * WAV functions share one parser and differ only in which half of its result they return; the MIDI
 * function checks the header and chunks itself and has each track's events read one by one. Chunk
 * and event lengths are compared with the bytes left, by subtraction, so a huge length cannot wrap
 * a sum past the check.
 */
#include "sound_file_checks.h"

#include <cstdint>
#include <utility>

namespace tovrik::audio {

std::uint32_t little(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // Starts at the highest byte and goes down; the cast keeps bytes above 0x7F from being
    // sign-extended. Bytes 44 AC give 0xAC44, which is 44100.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

namespace {

std::uint32_t big(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// A variable-length quantity of at most four bytes, within [at, end).
std::optional<std::uint32_t> quantity(std::string_view b, std::size_t& at, std::size_t end) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
        if (at >= end) return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(b[at++]);
        // Each byte adds seven bits, the high ones first: 81 48 gives 1 * 128 + 72 = 200.
        v = v << 7 | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0) return v;
    }
    // A fourth byte that still announces another makes the quantity invalid.
    return std::nullopt;
}

// Every event of a track chunk whose data are [at, end) is complete.
bool wholeTrack(std::string_view b, std::size_t at, std::size_t end) {
    std::uint8_t running = 0;  // the status a data byte continues; none after a meta or system event
    while (at < end) {
        if (!quantity(b, at, end) || at >= end) return false;
        std::uint8_t status = static_cast<std::uint8_t>(b[at]);
        if (status & 0x80u) {
            ++at;
        } else if (running) {
            // This byte is already the event's first data byte, so at stays on it for the check
            // below.
            status = running;
        } else {
            return false;
        }
        if (status == 0xFF || status == 0xF0 || status == 0xF7) {
            running = 0;
            if (status == 0xFF) {
                if (at >= end) return false;
                ++at;  // the meta event's type
            }
            const auto length = quantity(b, at, end);
            if (!length || *length > end - at) return false;
            at += *length;
            continue;
        }
        if (status >= 0xF0) return false;  // the other system messages have no place in a file
        running = status;
        // Program change (Cx) and channel pressure (Dx) carry one data byte, the other channel
        // messages two.
        const std::size_t data = (status & 0xF0u) == 0xC0u || (status & 0xF0u) == 0xD0u ? 1 : 2;
        if (data > end - at) return false;
        for (std::size_t k = 0; k < data; ++k)
            if (static_cast<std::uint8_t>(b[at + k]) & 0x80u) return false;
        at += data;
    }
    return true;
}

// The format and samples of a whole PCM WAV file, with the bytes it needs.
std::optional<std::pair<PcmWav, std::size_t>> parsePcmWav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
    const std::size_t declared = std::size_t{8} + little(b, 4, 4);
    if (declared > b.size()) return std::nullopt;
    PcmWav format;
    bool pcm = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = little(b, at + 4, 4);
        if (size > b.size() - at - 8) return std::nullopt;
        if (id == "fmt ") {
            const std::uint32_t bits = size >= 16 ? little(b, at + 22, 2) : 0;
            pcm = size >= 16 && little(b, at + 8, 2) == 1 && little(b, at + 10, 2) >= 1 && little(b, at + 12, 4) > 0 &&
                  (bits == 8 || bits == 16);
            if (size >= 16) format = PcmWav{little(b, at + 10, 2), little(b, at + 12, 4), bits, {}};
        } else if (id == "data") {
            // pcm holds the verdict on the latest "fmt " chunk and starts false, so samples that
            // come before any format are refused too.
            if (!pcm || size == 0) return std::nullopt;
            format.samples = b.substr(at + 8, size);
            const std::size_t dataEnd = at + 8 + size;
            // Chunks may follow the samples: with data ending at 144 and a declared end of 160,
            // 160 bytes are needed.
            return std::pair{format, dataEnd > declared ? dataEnd : declared};
        }
        // RIFF pads a chunk of odd size with one byte: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> wholePcmWavLength(std::string_view b) {
    const auto wav = parsePcmWav(b);
    if (!wav) return std::nullopt;
    return wav->second;
}

std::optional<PcmWav> readPcmWav(std::string_view b) {
    const auto wav = parsePcmWav(b);
    if (!wav) return std::nullopt;
    // The samples are a view into b, so the caller's bytes must outlive the result.
    return wav->first;
}

std::optional<std::size_t> wholeMidiLength(std::string_view b) {
    if (b.size() < 14 || b.substr(0, 4) != "MThd") return std::nullopt;
    const std::size_t headerSize = big(b, 4, 4);
    if (headerSize < 6 || headerSize > b.size() - 8) return std::nullopt;
    const std::uint32_t format = big(b, 8, 2), tracks = big(b, 10, 2), division = big(b, 12, 2);
    if (format > 2 || tracks == 0 || division == 0) return std::nullopt;
    std::size_t at = 8 + headerSize;
    for (std::uint32_t found = 0; found < tracks;) {
        // at cannot pass b.size(), as each step was checked against the bytes left, so this
        // subtraction does not wrap.
        if (b.size() - at < 8) return std::nullopt;
        const std::size_t size = big(b, at + 4, 4);
        if (size > b.size() - at - 8) return std::nullopt;
        if (b.substr(at, 4) == "MTrk") {
            if (!wholeTrack(b, at + 8, at + 8 + size)) return std::nullopt;
            ++found;
        }
        // MIDI chunks have no padding byte, unlike those of RIFF.
        at += 8 + size;
    }
    return at;
}

}  // namespace tovrik::audio
