#include "solver/positions.h"

#include <bit>

namespace tovrik::solver {

namespace {

// Compact storage remembers the crates of this many positions last expanded
// or passed on the way to them, by index: a position's parent is nearly
// always among them, and when the feature cells take a position of an old
// branch, one of its near forebears. The most when the memory is large, no
// more than a part of it.
constexpr std::size_t CrateCacheLeast = std::size_t{1} << 14, CrateCacheMost = std::size_t{1} << 16;
constexpr std::size_t CrateCacheShare = 256;

}  // namespace

bool Positions::start(bool compact, const Bits& start) {
    compact_ = compact;
    start_ = start;
    outsideBytes_ = 0;
    if (compact_) {
        cacheSize_ = std::clamp(std::bit_floor(memoryBytes_ / CrateCacheShare / (sizeof(Bits) + sizeof(std::uint32_t))),
                                CrateCacheLeast, CrateCacheMost);
        cacheTag_.assign(cacheSize_, 0);
        cacheCrates_.resize(cacheSize_);
    }
    sizeTable(4096);
    table_.assign(tableSize_, 0);
    if (!makeRoom()) return false;
    buckets_.assign(1 << 15, 0);
    cursor_ = static_cast<int>(buckets_.size());
    return true;
}

bool Positions::countOutside(std::size_t bytes) {
    outsideBytes_ = bytes;
    if (bytesInUse() <= memoryBytes_) return true;
    memoryOut_ = true;
    return false;
}

bool Positions::makeRoom() {
    if (roomForNode()) return true;
    memoryOut_ = true;
    return false;
}

std::uint32_t Positions::add(const Node& node, const Bits& crates, std::uint64_t key) {
    const auto idx = static_cast<std::uint32_t>(nodeCount_++);
    nodes_[idx] = node;
    if (!compact_) crateSets_[idx] = crates;
    insertKey(key, idx);
    return idx;
}

bool Positions::pop(Entry& entry) {
    while (cursor_ < static_cast<int>(buckets_.size()) && buckets_[static_cast<std::size_t>(cursor_)] == 0) ++cursor_;
    if (cursor_ >= static_cast<int>(buckets_.size())) return false;
    const std::uint32_t e = buckets_[static_cast<std::size_t>(cursor_)] - 1;
    entry = entries_[e];
    buckets_[static_cast<std::size_t>(cursor_)] = entry.next;
    if (compact_) {
        entries_[e].next = freeEntry_;
        freeEntry_ = e + 1;
    }
    return true;
}

std::uint32_t Positions::find(std::uint64_t key, std::uint64_t crateKey, const Bits& crates, std::uint16_t man) const {
    const std::size_t mask = tableSize_ - 1;
    const std::uint32_t tag = tagOf(key);
    for (std::size_t h = key & mask;; h = (h + 1) & mask) {
        const std::uint32_t v = table_[h];
        if (v == 0) return None;
        if ((v & ~indexMask_) != tag) continue;
        const std::uint32_t idx = (v & indexMask_) - 1;
        const Node& n = nodes_[idx];
        if (n.man == man && (compact_ ? n.crateKey == crateKey : crateSets_[idx] == crates)) return idx;
    }
}

// The crates of a position: kept whole, or replayed from the nearest
// position up its parents whose crates are still remembered.
Bits Positions::cratesOf(std::uint32_t idx) {
    if (!compact_) return crateSets_[idx];
    chain_.clear();
    Bits b = start_;
    for (std::uint32_t i = idx; i != 0; i = nodes_[i].parent) {
        const std::size_t slot = i & (cacheSize_ - 1);
        if (cacheTag_[slot] == i + 1) {
            b = cacheCrates_[slot];
            break;
        }
        chain_.push_back(i);
    }
    // the positions on the way are remembered too: the next positions taken
    // are often others of their children
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        const Node& n = nodes_[*it];
        b.reset(n.pushFrom);
        b.set(n.pushTo);
        const std::size_t slot = *it & (cacheSize_ - 1);
        cacheTag_[slot] = *it + 1;
        cacheCrates_[slot] = b;
    }
    return b;
}

void Positions::insertKey(std::uint64_t key, std::uint32_t idx) {
    const std::size_t mask = tableSize_ - 1;
    std::size_t h = key & mask;
    while (table_[h] != 0) h = (h + 1) & mask;
    table_[h] = tagOf(key) | (idx + 1);
}

// A slot holds the position's index + 1 in the bits a table of its size
// needs, and above them bits of its key the slot's place does not say: most
// slots of other positions are passed over without reading their position.
void Positions::sizeTable(std::size_t slots) {
    tableSize_ = slots;
    const int indexBits = std::countr_zero(slots);
    indexMask_ = indexBits >= 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << indexBits) - 1;
}

std::size_t Positions::bytesInUse() const {
    auto blocks = [](std::size_t n, std::size_t size) { return (n + size - 1) / size; };
    const std::size_t cache = compact_ ? cacheSize_ * (sizeof(Bits) + sizeof(std::uint32_t)) : 0;
    return cache + blocks(nodeCount_, Blocks<Node>::BlockSize) * (Blocks<Node>::BlockBytes + (compact_ ? 0 : Blocks<Bits>::BlockBytes)) +
           blocks(entryCount_, Blocks<Entry>::BlockSize) * Blocks<Entry>::BlockBytes +
           tableSize_ * sizeof(std::uint32_t) + outsideBytes_;
}

// Makes room for one more position, growing the storage and the table
// (kept at most half full while the memory allows) within the memory limit.
bool Positions::roomForNode() {
    if (nodeCount_ >= None - 1) return false;
    if (nodeCount_ % Blocks<Node>::BlockSize == 0) {
        const std::size_t block = Blocks<Node>::BlockBytes + (compact_ ? 0 : Blocks<Bits>::BlockBytes);
        if (bytesInUse() + block > memoryBytes_) return false;
        if (nodes_.capacity() <= nodeCount_ && !nodes_.addBlock()) return false;
        if (!compact_ && crateSets_.capacity() <= nodeCount_ && !crateSets_.addBlock()) return false;
    }
    if (2 * (nodeCount_ + 1) > tableSize_) {
        // A table that doubling would leave no room to fill fills further,
        // to three in four slots, its lookups a little longer: what it would
        // have taken holds positions instead.
        const bool fuller = 4 * (nodeCount_ + 1) <= 3 * tableSize_;
        const std::size_t tableBytes = tableSize_ * sizeof(std::uint32_t);
        if (bytesInUse() + tableBytes > memoryBytes_) return fuller;
        const double perPosition = static_cast<double>(bytesInUse() - tableBytes) / static_cast<double>(nodeCount_);
        const double staying = std::min(0.75 * static_cast<double>(tableSize_),
                                        static_cast<double>(memoryBytes_ - tableBytes) / perPosition);
        const double doubled = static_cast<double>(memoryBytes_ - 2 * tableBytes) / perPosition;
        if (doubled <= staying) return fuller;
        try {
            table_.assign(2 * tableSize_, 0);
        } catch (const std::bad_alloc&) {
            return fuller;
        }
        sizeTable(2 * tableSize_);
        for (std::size_t i = 0; i < nodeCount_; ++i)
            insertKey(nodes_[i].crateKey ^ zMan_[nodes_[i].man], static_cast<std::uint32_t>(i));
    }
    return true;
}

bool Positions::roomForEntry() {
    if (entryCount_ % Blocks<Entry>::BlockSize != 0) return true;
    if (bytesInUse() + Blocks<Entry>::BlockBytes > memoryBytes_) return false;
    if (entries_.capacity() <= entryCount_ && !entries_.addBlock()) return false;
    return true;
}

bool Positions::enqueue(std::uint32_t node, std::uint16_t g, int priority) {
    std::uint32_t e = 0;
    if (freeEntry_ != 0) {
        e = freeEntry_ - 1;
        freeEntry_ = entries_[e].next;
    } else {
        if (!roomForEntry()) {
            memoryOut_ = true;
            return false;
        }
        e = static_cast<std::uint32_t>(entryCount_++);
    }
    priority = std::clamp(priority, 0, static_cast<int>(buckets_.size()) - 1);
    entries_[e] = Entry{node, buckets_[static_cast<std::size_t>(priority)], g};
    buckets_[static_cast<std::size_t>(priority)] = e + 1;
    cursor_ = std::min(cursor_, priority);
    return true;
}

}  // namespace tovrik::solver
