/*
 * Puts the board module's global state back to its start-of-process values in two layers: the
 * position with its history, then the lookup tables, evaluation values and counters. The result is
 * blank rather than playable: the tables must be built again and a position set up before moves
 * are generated.
 */
#include "board/position.h"

#include <cstring>

#include "board/geometry.h"
#include "board/keys.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/sum_tables.h"

void ResetPositionState() {
    // Zeroing leaves no BORDER cells; ResetBoard lays them before pieces are placed.
    std::memset(board, 0, sizeof board);
    sideToMove = WHITE;
    for (auto& list : pieceList) {
        for (auto& entry : list) entry = PieceListEntry{};
    }
    pieceCount[0] = pieceCount[1] = 0;
    std::memset(pieceIndex, 0, sizeof pieceIndex);
    occupiedSquares = 0;
    std::memset(pieceBits, 0, sizeof pieceBits);
    kingSquare[0] = kingSquare[1] = 0;
    runningSums = RunningSums{};

    ply = 0;
    // Walks the slots rather than gameMoves, so the empty move before ply 0 is restored too.
    for (auto& m : gameMoveSlots) m = Move{};
    std::memset(moveText, 0, sizeof moveText);
    // Assigned, not zeroed: the constructor marks each ply as written, so a ply never made reads
    // its empty moveText.
    moveTextSources = MoveTextSources{};
    std::memset(sumsBeforeMove, 0, sizeof sumsBeforeMove);
    std::memset(castlingRights, 0, sizeof castlingRights);
    std::memset(enPassantSquare, 0, sizeof enPassantSquare);
    std::memset(hashKey, 0, sizeof hashKey);
    std::memset(lastIrreversiblePly, 0, sizeof lastIrreversiblePly);
    recordLength = 0;
    lastMoveTo = 0;

    checkCount = 0;
    checkers[0] = checkers[1] = CheckerInfo{};
    std::memset(pinDirection, 0, sizeof pinDirection);
    // Goes with pinDirection, whose set squares it mirrors.
    pinnedSquareBits = 0;
}

void ResetBoardState() {
    ResetPositionState();

    std::memset(knightTargets, 0, sizeof knightTargets);
    std::memset(diagonalRays, 0, sizeof diagonalRays);
    std::memset(orthogonalRays, 0, sizeof orthogonalRays);
    std::memset(pawnPush, 0, sizeof pawnPush);
    std::memset(pawnCaptureTargets, 0, sizeof pawnCaptureTargets);
    std::memset(pieceLetter, 0, sizeof pieceLetter);
    std::memset(squareIndex64, 0, sizeof squareIndex64);
    std::memset(indexSquare64, 0, sizeof indexSquare64);
    std::memset(promotionIndex, 0, sizeof promotionIndex);
    std::memset(promotionKind, 0, sizeof promotionKind);
    std::memset(flagsCode, 0, sizeof flagsCode);
    std::memset(codeFlags, 0, sizeof codeFlags);

    std::memset(pawnHashTable, 0, sizeof pawnHashTable);
    std::memset(knightHashTable, 0, sizeof knightHashTable);
    std::memset(bishopHashTable, 0, sizeof bishopHashTable);
    std::memset(rookHashTable, 0, sizeof rookHashTable);
    std::memset(queenHashTable, 0, sizeof queenHashTable);
    std::memset(kingHashTable, 0, sizeof kingHashTable);
    std::memset(enPassantHashTable, 0, sizeof enPassantHashTable);
    std::memset(enPassantSquareKey, 0, sizeof enPassantSquareKey);
    std::memset(castlingHashTable, 0, sizeof castlingHashTable);
    // While this is zero, SetSideToMove leaves hashKey unchanged, so positions differing only in
    // the side to move share a key.
    movedHash = 0;

    ClearPieceValues();
    ClearEvalTables();
    SetExchangeBonus(1);

    ResetMoveListCounter();
    ResetGeneratorStatistics();
}
