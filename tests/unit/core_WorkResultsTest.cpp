#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/RunLoop.h"

using namespace zv;

// Results of work posted through its token may be taken at the end of the step that started the
// work; other posts keep waiting for the next step, and each kind keeps its order.
TEST(WorkResults, EndOfStepTakesOnlyWorkResultsInTheirOrder) {
    RunLoop loop;
    std::vector<std::string> ran;
    loop.postFromAnyThread([&] { ran.push_back("plain 1"); });
    loop.beginWork().postResult([&] { ran.push_back("work 1"); });
    loop.postFromAnyThread([&] { ran.push_back("plain 2"); });
    loop.beginWork().postResult([&] { ran.push_back("work 2"); });
    EXPECT_FALSE(loop.takeWorkResults()) << "only a loop that waits for work takes them early";
    loop.setWaitsForWork(true);
    EXPECT_TRUE(loop.takeWorkResults());
    while (loop.runOneDue(0)) {
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"work 1", "work 2"}));
    EXPECT_FALSE(loop.takeWorkResults());
    EXPECT_TRUE(loop.takeForeignPosts());
    while (loop.runOneDue(0)) {
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"work 1", "work 2", "plain 1", "plain 2"}));
}
