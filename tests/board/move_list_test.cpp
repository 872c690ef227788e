#include "board_fixture.h"

#include "base/exit.h"
#include "board/move_list.h"

namespace {

struct Terminated {
    int status;
};

[[noreturn]] void ThrowingTerminate(int status) { throw Terminated{status}; }

using MoveListTest = BoardTest;

// The pool grows on demand up to its cap; one list more is a failed
// allocation, reported and ended like any other.
TEST_F(MoveListTest, ExhaustedPoolEndsAsAFailedAllocation) {
    std::vector<Move*> lists;
    int count = 0;
    for (int i = 0; i < 4096; ++i) {
        Move* list = nullptr;
        GenerateMoves(list, count);
        ASSERT_EQ(count, 20);
        lists.push_back(list);
    }
    EXPECT_EQ(allocatedMoveLists, 4096);

    terminateHook = ThrowingTerminate;
    testing::internal::CaptureStdout();
    int status = -1;
    try {
        Move* list = nullptr;
        GenerateMoves(list, count);
    } catch (const Terminated& t) {
        status = t.status;
    }
    terminateHook = nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: malloc van ptr mislukt\n");
    // A failure never ends with the status of success.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(allocatedMoveLists, 4096);

    for (Move* list : lists) FreeMoveList(list);
    EXPECT_EQ(allocatedMoveLists, 0);

    // Released blocks serve new lists, also after the pool itself was freed.
    Move* list = nullptr;
    GenerateMoves(list, count);
    FreeMoveList(list);
    ReleaseMovePool();
    GenerateMoves(list, count);
    EXPECT_EQ(count, 20);
    EXPECT_EQ(list[0].from, Sq("b1"));
    FreeMoveList(list);
}

}  // namespace
