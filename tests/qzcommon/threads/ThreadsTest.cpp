#include <thread>
#include <vector>

#include "common/uQzThreads.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(ThreadSafeType, IsReentrantForItsHolderAndClosedToOthers) {
  TQzThreadSafeType<int> number(1);
  auto access = number.Lock();
  EXPECT_EQ(number.GetValue(), 1);
  std::thread([&] { EXPECT_FALSE(number.TryLock(5)); }).join();
  EXPECT_TRUE(number.Locked());
  std::thread waiter([&] { ++*number.TryLock(600'000); });
  *access = 10;
  access.Unlock();
  waiter.join();
  EXPECT_FALSE(number.Locked());
  EXPECT_EQ(number.GetValue(), 11);
}

TEST(ThreadName, BelongsToOneThread) {
  QzSetThreadName("main");
  std::thread([] { EXPECT_EQ(QzGetThreadName(), std::to_string(QzGetCurrentThreadId())); }).join();
  EXPECT_EQ(QzGetThreadName(), "main");
}

}  // namespace
}  // namespace qz
