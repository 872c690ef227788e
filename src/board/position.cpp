#include "board/position.h"

#include <cstring>

void ResetPositionStateForTests() {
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
    material[0] = material[1] = 0;
    pieceSquareSum[0] = pieceSquareSum[1] = 0;

    ply = 0;
    for (auto& m : gameMoves) m = Move{};
    std::memset(moveText, 0, sizeof moveText);
    std::memset(moveTextSource, 0, sizeof moveTextSource);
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
    pinnedSquareBits = 0;
}
