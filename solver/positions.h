#pragma once
// The positions a search has met, looked up by their hash key, and the queue
// of those still open by priority, all within a memory limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "solver/level_analysis.h"

namespace tovrik::solver {

inline constexpr std::uint32_t None = 0xffffffffu;

// One position: the crates, and the man as the top-left cell of the area he
// can reach, so positions that differ only in where he stands inside one area
// are the same position. The crates themselves are kept apart (the same index
// in the search's crate sets), or not at all when the storage is compact:
// then they follow from the start and the pushes along the parents. A
// search keeps millions: the cells and the push's direction share one word,
// and the whole takes 20 bytes.
#pragma pack(push, 4)
struct Node {
    std::uint64_t crateKey;  // Zobrist key of the crates alone
    std::uint32_t parent;
    std::uint16_t g;  // pushes from the start
    std::uint16_t h;  // lower bound on the pushes still needed
    std::uint32_t man : 9;
    std::uint32_t pushFrom : 9;  // the crate's cell before the push that made this position
    std::uint32_t pushTo : 9;    // and after it
    std::uint32_t pushDir : 4;   // as Move::dir
    std::uint32_t closed : 1;
};
#pragma pack(pop)
static_assert(BoardCells <= 512 && sizeof(Node) == 20, "a position's cells no longer fit its word");

// A position in the queue, with the pushes it was queued at: a later, shorter
// way to it queues it again and the old entry is passed over.
struct Entry {
    std::uint32_t node;
    std::uint32_t next;
    std::uint16_t g;
};

// Storage that grows a block at a time, so a small search touches little
// memory and nothing already stored moves or is copied when it grows.
template <class T>
class Blocks {
public:
    static constexpr int Shift = 12;
    static constexpr std::size_t BlockSize = std::size_t{1} << Shift;
    static constexpr std::size_t BlockBytes = BlockSize * sizeof(T);

    T& operator[](std::size_t i) { return blocks_[i >> Shift][i & (BlockSize - 1)]; }
    const T& operator[](std::size_t i) const { return blocks_[i >> Shift][i & (BlockSize - 1)]; }
    std::size_t capacity() const { return blocks_.size() * BlockSize; }
    std::size_t bytes() const { return blocks_.size() * BlockBytes; }
    // false when the system has no more to give
    bool addBlock() {
        try {
            blocks_.push_back(std::make_unique_for_overwrite<T[]>(BlockSize));
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    // Blocks kept for the next search beyond this many bytes are given back.
    void trim(std::size_t keepBytes) {
        const std::size_t keep = keepBytes / BlockBytes;
        if (blocks_.size() > keep) blocks_.resize(keep);
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
};

// The positions' memory, kept from one search to the next on the same
// thread so that checking a file of levels does not ask the system for it
// again for every level. Each search starts small and grows it as it needs.
struct PositionMemory {
    Blocks<Node> nodes;
    Blocks<Bits> crates;  // each position's crates, unless the storage is compact
    std::vector<std::uint32_t> cacheTag;  // node index + 1, 0 empty
    std::vector<Bits> cacheCrates;
    std::vector<std::uint32_t> chain;
    Blocks<Entry> entries;
    std::vector<std::uint32_t> table;    // node index + 1, 0 empty
    std::vector<std::uint32_t> buckets;  // head entry + 1 of each priority

    // what a finished search leaves for the next one
    static constexpr std::size_t KeepBytes = std::size_t{8} << 20;
    void trim() {
        nodes.trim(KeepBytes);
        crates.trim(KeepBytes);
        entries.trim(KeepBytes);
        if (table.capacity() * sizeof(std::uint32_t) > KeepBytes) std::vector<std::uint32_t>().swap(table);
    }
};

class Positions {
public:
    // zMan: the man's hash keys, with which the table is laid out again as it grows.
    Positions(PositionMemory& memory, std::size_t memoryBytes, const std::array<std::uint64_t, BoardCells>& zMan)
        : nodes_(memory.nodes), crateSets_(memory.crates), cacheTag_(memory.cacheTag), cacheCrates_(memory.cacheCrates),
          chain_(memory.chain), table_(memory.table), entries_(memory.entries), buckets_(memory.buckets),
          memoryBytes_(memoryBytes), zMan_(zMan) {}

    // Empties the storage for a search from start; false when not even the
    // first position fits. compact: keys and pushes only, the crates rebuilt.
    bool start(bool compact, const Bits& start);
    bool compact() const { return compact_; }
    bool memoryOut() const { return memoryOut_; }
    std::size_t size() const { return nodeCount_; }

    Node& operator[](std::uint32_t idx) { return nodes_[idx]; }
    const Node& operator[](std::uint32_t idx) const { return nodes_[idx]; }
    // The position of this key, its crates these and the man's area named by
    // man, or None.
    std::uint32_t find(std::uint64_t key, std::uint64_t crateKey, const Bits& crates, std::uint16_t man) const;
    // Asks for the table's slot of this key ahead of find.
    void prefetch(std::uint64_t key) const { __builtin_prefetch(&table_[key & (tableSize_ - 1)]); }
    Bits cratesOf(std::uint32_t idx);
    // Room for one more position; false (and memoryOut()) when the limit is reached.
    bool makeRoom();
    // Memory the search holds outside the storage, counted against the same
    // limit; false (and memoryOut()) when it takes the storage past it.
    bool countOutside(std::size_t bytes);
    // Stores a position, after makeRoom.
    std::uint32_t add(const Node& node, const Bits& crates, std::uint64_t key);

    // Queues a position at a priority, lowest first; false when out of memory.
    bool enqueue(std::uint32_t node, std::uint16_t g, int priority);
    // Takes the next entry from the queue; false when it is empty.
    bool pop(Entry& entry);
    // The entries still queued, best first, while f returns true.
    template <class F>
    void forOpen(F f) const {
        for (std::size_t p = static_cast<std::size_t>(std::max(cursor_, 0)); p < buckets_.size(); ++p)
            for (std::uint32_t e = buckets_[p]; e != 0; e = entries_[e - 1].next)
                if (!f(entries_[e - 1])) return;
    }

private:
    void insertKey(std::uint64_t key, std::uint32_t idx);
    void sizeTable(std::size_t slots);
    std::uint32_t tagOf(std::uint64_t key) const { return static_cast<std::uint32_t>(key >> 32) & ~indexMask_; }
    std::size_t bytesInUse() const;
    bool roomForNode();
    bool roomForEntry();

    Blocks<Node>& nodes_;
    Blocks<Bits>& crateSets_;
    bool compact_ = false;
    Bits start_;  // the crates of the first position
    std::size_t cacheSize_ = 0;
    std::vector<std::uint32_t>& cacheTag_;
    std::vector<Bits>& cacheCrates_;
    std::vector<std::uint32_t>& chain_;
    std::size_t nodeCount_ = 0;
    std::vector<std::uint32_t>& table_;
    std::size_t tableSize_ = 0;
    std::uint32_t indexMask_ = 0;  // the bits of a slot that hold the index
    Blocks<Entry>& entries_;
    std::size_t entryCount_ = 0;  // entries handed out, taken ones included
    // Compact storage hands the entries of positions taken from the queue
    // out again: once most positions are expanded, nearly every entry ever
    // made is one of them. Entry + 1 of the first, 0 none.
    std::uint32_t freeEntry_ = 0;
    std::vector<std::uint32_t>& buckets_;
    int cursor_ = 0;
    bool memoryOut_ = false;
    std::size_t outsideBytes_ = 0;
    std::size_t memoryBytes_;
    const std::array<std::uint64_t, BoardCells>& zMan_;
};

}  // namespace tovrik::solver
