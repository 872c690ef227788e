// Two-level transposition table with packed 20-byte entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board.h"

constexpr uint8_t TT_EMPTY = 0;
constexpr uint8_t TT_EXACT = 1;
constexpr uint8_t TT_UPPER = 2;
constexpr uint8_t TT_LOWER = 3;

constexpr uint8_t KEEP_NEW = 0;
constexpr uint8_t KEEP_OLD = 1;
constexpr uint8_t KEEP_DEEP = 2;
constexpr uint8_t KEEP_BIG1 = 3;
constexpr uint8_t KEEP_BIGALL = 4;

struct TtEntry {
    uint32_t keyAndBound;
    uint32_t key;
    uint32_t moveAndScore;
    uint32_t subtree;
    uint8_t timeStamp;   // padded to 20 bytes
};
static_assert(sizeof(TtEntry) == 20, "table entries are 20 bytes");

// The table's switches, each always on (no command or settings key sets
// them; the initialisation reports them): the table and the refutation
// moves are used, two levels per index, table values and moves used, the
// entries stamped with their root ply (old ones are replaced, never
// cleared), and exact bounds preferred.
constexpr uint8_t transpo = 1;
constexpr uint8_t ref = 1;
constexpr uint8_t twoLevelTable = 1;
constexpr uint8_t ttValue = 1;
constexpr uint8_t ttMove = 1;
constexpr uint8_t timeStamp = 1;
constexpr uint8_t useFlag = 1;

// Settings, set by every InitTranspositionTable.
inline uint8_t nrTtBits = 0;
inline uint8_t keepMethod = KEEP_NEW;
inline uint16_t ageLimit = 720;

inline TtEntry* ttTable = nullptr;

// Index mask of one level, kept with the table so that make can fetch a new
// position's entries into the cache early; 0 without a table.
inline uint32_t ttPrefetchMask = 0;

// Where the probes and the fetches read: the table, or without one a
// stand-in pair, where the masks (0) put every index. Its first slot reads
// as filled, so that a probe goes on to the part behind a filled slot, which
// finds no table there and counts nothing. Neither then needs a test for a
// table on its way.
inline const TtEntry noTablePair[2] = {{TT_EXACT, 0, 0, 0, 0}, {}};
inline const TtEntry* ttReadBase = noTablePair;

// The two levels' entries of one index lie side by side: level 0 at slot
// 2 * index, level 1 next to it. A probe then touches one or two adjacent
// cache lines rather than two lines half the table apart.
// The slot number is worked out in 64 bits: the pair's address is then one
// scaled step from the table's.
inline TtEntry& TtSlot(uint32_t index, int level) {
    return ttTable[2 * size_t{index} + static_cast<size_t>(level)];
}

// A cache fetch the compiler keeps: a loop doing nothing but prefetches
// counts as free of side effects, and the optimiser may drop it whole.
inline void FetchLine(const void* address) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}

// Fetches the lines of both entries of the key's index (the pair's first
// and last bytes). The offset is worked out word-sized: no 32-bit wrap to
// keep, so the pair's address is two instructions from the index.
inline void TtFetchPair(const TtEntry* table, uint32_t index) {
    const TtEntry* first = table + 2 * static_cast<size_t>(index);
    FetchLine(first);
    FetchLine(reinterpret_cast<const char*>(first) + 2 * sizeof(TtEntry) - 1);
}

// Fetches the line of the first word of the key's pair alone: a probe that
// finds the first slot empty (nearly every probe of the capture search)
// reads nothing else.
inline void TtFetchPairStart(const TtEntry* table, uint32_t index) { FetchLine(table + 2 * static_cast<size_t>(index)); }

inline void TtPrefetch(uint64_t key) { TtFetchPair(ttReadBase, static_cast<uint32_t>(key) & ttPrefetchMask); }

// Starts fetching the entries of the position after the move into the
// cache, long before the search gets there. The key is board's cheap
// estimate (castling rights, promotions and en-passant victims left aside),
// so for those moves the fetch may miss; it changes nothing but the cache.
[[gnu::always_inline]] inline void TtPrefetchAfter(const Move& move) { TtPrefetch(KeyAfterEstimate(move)); }

// Fetches for the first n moves of a list the generators wrote for this
// position the entries after each capture, with the shared part of the key
// worked out once. Their squares are real squares, on the tables: no move
// needs the test that KeyAfterEstimate makes. The key is the estimate's
// piece part alone, as for a plain capture: the caller fetches again after
// making any other move (a double push of an evasion list among them).
[[gnu::always_inline]] inline void TtPrefetchAfterEachCapture(const Move* list, int n) {
    const TtEntry* const table = ttReadBase;
    const uint32_t mask = ttPrefetchMask;
    const uint64_t shared = SharedKeyAfter();
    for (int i = 0; i < n; ++i) TtFetchPairStart(table, static_cast<uint32_t>(PieceKeyAfterFrom(shared, list[i])) & mask);
}

// Statistics of one root search.
inline uint32_t ttReads = 0;
inline uint32_t ttHits = 0;
inline uint32_t ttWrites = 0;
inline uint32_t ttCollisions = 0;
inline uint32_t illegalTtMoves = 0;
inline void ResetTableStatistics() {
    ttReads = ttHits = ttWrites = ttCollisions = illegalTtMoves = 0;
}
// The root or a node found a table move it could not play.
inline void CountIllegalTableMove() { ++illegalTtMoves; }

// What an entry says of the position's value. Sixteen bytes: a probe
// returns it in two registers, so that a miss sets no record in memory.
struct TtBound {
    int depth = -1;      // stored depth; -1 when nothing was found
    int score = 0;       // mate scores converted to the current root distance
    uint8_t flag = TT_EMPTY;
    uint32_t nodes = 0;
};
static_assert(sizeof(TtBound) == 16, "a bound is returned in two registers");

struct TtResult : TtBound {
    Move move;
};

// Allocates the table of 2^bits entries (0: the default 19 bits; a size
// out of range is reported and the default used) and sets the settings of
// the table, the replacement method among them. The previous table is
// released.
void InitTranspositionTable(int32_t bits, uint8_t method);
// Mate scores are kept as distances from the node and read back as
// distances from the root, and entries are stamped with the root: the
// search passes its root ply to the probes and the store.
// Probes hashKey[ply]: the entry found (depth -1: nothing found). Returned
// whole, so that a caller whose record already reads as empty writes
// nothing on a miss.
TtResult TtProbeEntry(int rootPly);
// The same probe; true on a hit, the result filled either way.
inline bool TtProbe(TtResult& result, int rootPly) {
    result = TtProbeEntry(rootPly);
    return result.depth >= 0;
}
// The same probe, same counts, without the move.
TtBound TtProbeScore(int rootPly);
void TtStore(uint8_t flag, int depth, int score, const Move& move, uint32_t subtreeSize, int rootPly);
uint32_t TtFilledCount();
double TtFillPercent();
// The keep method back to its start-of-process value (chosen again by the
// settings at the next initialisation).
inline void ResetKeepMethod() { keepMethod = KEEP_NEW; }
// Permille of used slots among the first thousand (all of a smaller table).
int TtHashfull();
uint32_t TtExpectedCollisions(uint32_t n);
// Frees the table (tests, end of process).
void ReleaseTranspositionTable();
// The largest table any request may set up, in bits (0: no cap, the
// default). A harness that must stay small sets it: every request, by
// whatever way it came, for more bits or for the default is lowered to it.
void SetTableBitsCap(int32_t bits);
// The table freed and every value above back to its start-of-process
// value (the cap included).
void ResetTableState();
