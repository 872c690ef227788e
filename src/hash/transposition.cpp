#include "hash/transposition.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include <sys/mman.h>

#include "base/base.h"
#include "board/board.h"

namespace {

constexpr int kDefaultBits = 19;
constexpr int kMaxBits = 30;      // the entry count must stay a positive 32-bit number
constexpr int kMinLevelBits = 7;  // the key-and-bound word needs bits 0..6 below the index bits
constexpr size_t kHugePage = size_t{2} << 20;

// The table is read at random places: one of whole 2 MiB pages is aligned
// to them and offered to the kernel as huge pages, which spares most of the
// address-translation misses (measured: about 4% of the bench's time). Where
// that is refused, ordinary pages serve. Either way the memory comes zeroed,
// every entry empty: fresh pages from the kernel, else calloc's. The pages
// are brought in here, one write each, so that the search meets no page
// faults.
size_t mappedBytes = 0;   // the length of a mapped table, 0 for calloc's

TtEntry* AllocateTable(size_t bytes) {
    if (bytes >= kHugePage && bytes % kHugePage == 0) {
        // Mapped one huge page longer, then trimmed to the aligned part.
        const size_t length = bytes + kHugePage;
        void* raw = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw != MAP_FAILED) {
            const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
            const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
            if (aligned > start) munmap(raw, aligned - start);
            const uintptr_t end = start + length;
            if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
            void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
            madvise(memory, bytes, MADV_HUGEPAGE);
#endif
            volatile char* const bytesOf = static_cast<char*>(memory);
            for (size_t offset = 0; offset < bytes; offset += 4096) bytesOf[offset] = 0;
            mappedBytes = bytes;
            return static_cast<TtEntry*>(memory);
        }
    }
    mappedBytes = 0;
    return static_cast<TtEntry*>(std::calloc(bytes, 1));
}

void FreeTable(TtEntry* table) {
    if (table == nullptr) return;
    if (mappedBytes != 0) munmap(table, mappedBytes);
    else std::free(table);
    mappedBytes = 0;
}

// Geometry of the allocated table, fixed at initialisation.
uint32_t levelEntries = 0;  // L: entries of one level
uint32_t levelMask = 0;     // L - 1

const char* const keepMethodNames[5] = {"New", "Old", "Deep", "Big1", "BigAll"};

const char* TrueFalse(int flag) { return flag != 0 ? "true" : "false"; }

uint32_t UsableSlots() {
    if (ttTable == nullptr) return 0;
    return 2 * levelEntries;
}

// The key-and-bound word holds the low key word's bits above the index
// bits (those below are the index itself): they and the high word decide.
inline bool SamePosition(const TtEntry& entry, uint32_t low, uint32_t high) {
    return entry.key == high && ((entry.keyAndBound ^ low) & ~levelMask) == 0;
}

inline bool Matches(const TtEntry& entry, uint32_t low, uint32_t high) {
    return (entry.keyAndBound & 3u) != TT_EMPTY && SamePosition(entry, low, high);
}

inline int StoredDepth(const TtEntry& entry) { return static_cast<int>((entry.keyAndBound >> 2) & 31u); }

inline bool IsOld(const TtEntry& entry, int referencePly) {
    return static_cast<int>(ageLimit) + static_cast<int>(entry.timeStamp) < referencePly;
}

int32_t tableBitsCap = 0;

}  // namespace

void SetTableBitsCap(int32_t bits) { tableBitsCap = bits; }

void ResetTableState() {
    ReleaseTranspositionTable();
    nrTtBits = 0;
    keepMethod = KEEP_NEW;
    ageLimit = 720;
    ResetTableStatistics();
    tableBitsCap = 0;
}

void InitTranspositionTable(int32_t requestedBits, uint8_t method) {
    if (tableBitsCap != 0 && (requestedBits == 0 || requestedBits > tableBitsCap)) requestedBits = tableBitsCap;
    int bits = requestedBits != 0 ? requestedBits : kDefaultBits;
    if (bits > kMaxBits || bits < 0) {
        Say("[velmoro] hash size of %d bits not supported, using %d\n", bits, kDefaultBits);
        bits = kDefaultBits;
    }
    nrTtBits = static_cast<uint8_t>(bits);
    ageLimit = 720;
    keepMethod = method <= KEEP_BIGALL ? method : KEEP_NEW;

    Say("Choosing default transpo %d\n", 1);
    Say("Choosing default ref %d\n", 1);
    Say("Choosing default nrTtBits %d\n", bits);
    Say("Choosing default twoLevelTable %d\n", 1);
    Say("Choosing default ttValue %d\n", 1);
    Say("Choosing default ttMove %d\n", 1);
    Say("Choosing default timeStamp %d\n", 1);
    Say("Choosing default useFlag %d\n", 1);

    Say("\nSettings\n");
    Say("--------\n");
    Say("Refutation table   : %s\n", TrueFalse(ref));
    Say("Transposition table: %s\n", TrueFalse(transpo));
    Say("\nClearing entries with age %d ply\n", ageLimit + 1);
    Say("Keepmethod   : %s\n", keepMethodNames[keepMethod]);
    Say("TwoLevelTable: %s\n", TrueFalse(twoLevelTable));
    Say("UseTtValue   : %s\n", TrueFalse(ttValue));
    Say("UseTtMove    : %s\n", TrueFalse(ttMove));
    Say("useFlag      : %s\n", TrueFalse(useFlag));
    Say("timeStamp    : %s\n", TrueFalse(timeStamp));

    const unsigned long entries = 1ul << bits;
    const unsigned long bytes = entries * sizeof(TtEntry);
    Say("Initializing transposition table (%lu entries * %d)", entries, static_cast<int>(sizeof(TtEntry)));
    Say(" --> %lu bytes", bytes);
    std::fflush(stdout);

    // The previous game's table is never used again.
    ReleaseTranspositionTable();
    // A table too small for the entry format is refused before it is made.
    if (bits - 1 < kMinLevelBits) {
        Say("\n");
        Say("\nERROR: nrTtBits must be at least %d.\n", kMinLevelBits);
        Terminate(0);
    }
    ttTable = AllocateTable(bytes);
    if (ttTable == nullptr) AllocationFailed();

    Say("\n");
    nrTtBits = static_cast<uint8_t>(bits - 1);
    levelEntries = static_cast<uint32_t>(entries / 2);
    levelMask = levelEntries - 1;
    ttPrefetchMask = levelMask;
    ttReadBase = ttTable;
}

namespace {

// What a probe returns: the entry with its move, or the bound alone.
template <bool WithMove>
using ProbeResult = std::conditional_t<WithMove, TtResult, TtBound>;

// The probe behind a filled first slot, out of line: most probes meet an
// empty first slot and end there (FilledPair below), their read counted in
// one step. Depth -1: nothing found. The capture search's evaluation uses no
// move, so its probe returns the bound alone, without decoding the move.
template <bool WithMove>
[[gnu::noinline]] ProbeResult<WithMove> ProbeFilledPair(const TtEntry* pair, uint32_t low, uint32_t high,
                                                        int rootPly) {
    ProbeResult<WithMove> result;
    // The stand-in pair of no table: nothing found, no read counted.
    if (ttTable == nullptr) return result;
    const TtEntry* hit = pair;
    if (SamePosition(pair[0], low, high)) {
        ++ttReads;
    } else {
        ttReads += 2;
        hit = pair + 1;
        if (!Matches(*hit, low, high)) return result;
    }

    ++ttHits;
    result.flag = static_cast<uint8_t>(hit->keyAndBound & 3u);
    result.depth = StoredDepth(*hit);
    int score = static_cast<int>(hit->moveAndScore & 0x7FFFu) - INF_SCORE;
    const int rootDistance = static_cast<int>(ply) - rootPly;
    if (score >= MATE_BOUND) {
        score -= rootDistance;
    } else if (score <= -MATE_BOUND) {
        score += rootDistance;
    }
    result.score = score;
    result.nodes = hit->subtree;
    if constexpr (WithMove) {
        // The move is composed in a local record and stored whole.
        const uint32_t packed = hit->moveAndScore;
        Move move;
        move.from = indexSquare64[(packed >> 26) & 63u];
        move.to = indexSquare64[(packed >> 20) & 63u];
        move.flags = codeFlags[(packed >> 15) & 7u];
        move.promotion = (move.flags & MOVE_PROMOTION) != 0
                             ? static_cast<PieceCode>(promotionKind[(packed >> 18) & 3u] | sideToMove)
                             : 0;
        if ((move.flags & MOVE_CAPTURE) == 0) {
            move.captured = 0;
        } else if ((move.flags & MOVE_EN_PASSANT) != 0) {
            move.captured = static_cast<PieceCode>(PAWN | Opponent(sideToMove));
        } else {
            move.captured = board[move.to];
        }
        result.move = move;
    }
    return result;
}

// The pair of the index when its first slot is filled, else nullptr: the
// probe ends at an empty first slot (most probes), its one read counted.
// The second slot is read only behind a filled first one.
inline const TtEntry* FilledPair(uint32_t low) {
    const TtEntry* const pair = ttReadBase + 2 * size_t{low & levelMask};
    if ((pair->keyAndBound & 3u) != TT_EMPTY) return pair;
    ++ttReads;
    return nullptr;
}

// The probe of hashKey[ply], with or without decoding the move. A hit has
// a stored depth, never below 0. A caller that reads nothing after a miss
// (the capture search) pays for no result there.
template <bool WithMove>
inline ProbeResult<WithMove> Probe(int rootPly) {
    const uint64_t key = hashKey[ply];
    const TtEntry* const pair = FilledPair(HashLow(key));
    if (pair == nullptr) return {};
    return ProbeFilledPair<WithMove>(pair, HashLow(key), HashHigh(key), rootPly);
}

}  // namespace

TtResult TtProbeEntry(int rootPly) { return Probe<true>(rootPly); }

TtBound TtProbeScore(int rootPly) { return Probe<false>(rootPly); }

void TtStore(uint8_t flag, int depth, int score, const Move& move, uint32_t subtreeSize, int rootPly) {
    if (ttTable == nullptr) return;
    ++ttWrites;
    const uint64_t key = hashKey[ply];
    const uint32_t low = HashLow(key);
    const uint32_t high = HashHigh(key);
    const uint32_t index = low & levelMask;

    const int rootDistance = static_cast<int>(ply) - rootPly;
    if (score >= MATE_BOUND) {
        score += rootDistance;
    } else if (score <= -MATE_BOUND) {
        score -= rootDistance;
    }
    // The score field holds score + 16000 in 15 bits; clamp so that it can
    // never spill into the move fields. Both clamps test their two limits
    // in one unsigned comparison (nearly every value lies within).
    if (static_cast<uint32_t>(score + INF_SCORE) > 2u * INF_SCORE) score = score < 0 ? -INF_SCORE : INF_SCORE;
    const int storedDepth = static_cast<uint32_t>(depth) <= 31u ? depth : (depth < 0 ? 0 : 31);

    TtEntry entry;
    entry.keyAndBound = (low & ~levelMask) | (static_cast<uint32_t>(storedDepth) << 2) | (flag & 3u);
    entry.key = high;
    const int from = move.from < SQUARE_LIMIT ? move.from : 0;
    const int to = move.to < SQUARE_LIMIT ? move.to : 0;
    // The code tables hold only codes that fit their fields (0..63, 0..3,
    // 0..7): they need no mask.
    entry.moveAndScore = (static_cast<uint32_t>(squareIndex64[from]) << 26) |
                         (static_cast<uint32_t>(squareIndex64[to]) << 20) |
                         (static_cast<uint32_t>(promotionIndex[move.promotion & 127]) << 18) |
                         (static_cast<uint32_t>(flagsCode[move.flags & 63]) << 15) |
                         static_cast<uint32_t>(score + INF_SCORE);
    entry.subtree = subtreeSize;
    entry.timeStamp = static_cast<uint8_t>(rootPly & 0xFF);

    TtEntry& first = TtSlot(index, 0);
    TtEntry& second = TtSlot(index, 1);
    const uint8_t firstFlag = static_cast<uint8_t>(first.keyAndBound & 3u);
    if (firstFlag == TT_EMPTY || SamePosition(first, low, high)) {
        first = entry;
        return;
    }
    if (IsOld(first, rootPly)) {
        second = first;
        first = entry;
        return;
    }
    ++ttCollisions;
    bool replaceFirst = false;
    switch (keepMethod) {
        case KEEP_DEEP: replaceFirst = depth >= StoredDepth(first); break;
        case KEEP_BIG1:
        case KEEP_BIGALL: replaceFirst = subtreeSize >= first.subtree; break;
        default: replaceFirst = false; break;
    }
    if (replaceFirst) {
        second = first;
        first = entry;
    } else {
        second = entry;
    }
}

namespace {

// Visits every entry the table uses: both levels of each index.
template <typename Visit>
void ForEachUsedEntry(Visit visit) {
    if (ttTable == nullptr) return;
    for (uint32_t i = 0; i < levelEntries; ++i) {
        for (int level = 0; level < 2; ++level) visit(TtSlot(i, level));
    }
}

}  // namespace

uint32_t TtFilledCount() {
    uint32_t filled = 0;
    ForEachUsedEntry([&filled](const TtEntry& entry) { filled += (entry.keyAndBound & 3u) != TT_EMPTY; });
    return filled;
}

int TtHashfull() {
    const uint32_t slots = UsableSlots();
    const uint32_t sample = slots < 1000 ? slots : 1000;
    if (sample == 0) return 0;
    uint32_t used = 0;
    for (uint32_t slot = 0; slot < sample; ++slot) {
        used += (TtSlot(slot / 2, static_cast<int>(slot % 2)).keyAndBound & 3u) != TT_EMPTY;
    }
    return static_cast<int>(used * 1000 / sample);
}

double TtFillPercent() {
    const uint32_t slots = UsableSlots();
    if (slots == 0) return 0.0;
    return static_cast<double>(TtFilledCount()) * 100.0 / static_cast<double>(slots);
}

uint32_t TtExpectedCollisions(uint32_t n) {
    const uint32_t slots = UsableSlots();
    if (slots == 0) return 0;
    const double s = static_cast<double>(slots);
    const double expected = static_cast<double>(n) - s * (1.0 - std::exp(-static_cast<double>(n) / s));
    return expected > 0.0 ? static_cast<uint32_t>(expected) : 0u;
}

void ReleaseTranspositionTable() {
    FreeTable(ttTable);
    ttTable = nullptr;
    levelEntries = 0;
    levelMask = 0;
    ttPrefetchMask = 0;
    ttReadBase = noTablePair;
}
