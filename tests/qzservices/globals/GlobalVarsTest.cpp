/*
 * Checks TQzVarList, a store of values and object references found by a thread number and a name
 * whose case does not matter, and the shared instance that QzGlobalVars returns. An entry holds
 * either a value or an object, and the list refuses to use one as the other. The tests also tell a
 * stored Null, which counts as present, from a value never set, which counts as missing.
 */
#include <mutex>
#include <thread>
#include <vector>

#include "ipc/uQzGlobalVars.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

TEST(GlobalVars, KeepsValuesByNameAndThread) {
  TQzVarList list;
  list.SetValue("Count", 3);
  EXPECT_EQ(list.GetValue("COUNT").ToInteger<int>(), 3);
  EXPECT_TRUE(list.GetValue("Count", 7).IsNull());  // Another thread's value.
  list.SetValue("count", 4, 7);
  EXPECT_EQ(list.GetValue("Count", 7).ToInteger<int>(), 4);
  EXPECT_EQ(list.GetValue("Count").ToInteger<int>(), 3);
  list.SetValue("COUNT", "five");
  EXPECT_EQ(list.VarByName("count")->GetAsString(), "five");
  // The three spellings share one entry and thread 7 has the other.
  EXPECT_EQ(list.GetCount(), 2);

  EXPECT_EQ(list.VarByName("Missing"), nullptr);
  EXPECT_RAISES(list.VarByName("Missing", goRaise), "Exception: There is no global value \"Missing\".");
  EXPECT_RAISES(list.GetValue("Missing", goRaise), "Exception: There is no global value \"Missing\".");
  EXPECT_TRUE(list.GetValue("Missing", goCreate).IsNull());
  EXPECT_TRUE(list.GetValue("Missing", goCreate).IsNull());
  EXPECT_EQ(list.GetCount(), 3);  // One item, Null, is left behind.
  // The Null that goCreate left is a value, so goRaise finds it and does not raise.
  EXPECT_EQ(list.GetValue("Missing", goRaise).GetType(), varNull);
  list.VarByName("Missing", goCreate)->SetValue(Variant());  // A value never set counts as missing.
  EXPECT_RAISES(list.GetValue("Missing", goRaise), "Exception: There is no global value \"Missing\".");
}

TEST(GlobalVars, ReadsItemsAsTypedValues) {
  TQzVarItem item(0, "x");
  EXPECT_EQ(item.GetAsString(), "");
  EXPECT_EQ(item.GetAsInteger(), 0);
  EXPECT_FALSE(item.GetAsBoolean());
  EXPECT_EQ(item.GetAsFloat(), 0);
  EXPECT_EQ(item.GetAsDateTime(), TDateTime());
  EXPECT_RAISES(item.GetAsObject(), "Exception: The global variable \"x\" does not reference an object!");
  item.SetAsFloat(2.5);
  EXPECT_EQ(item.GetAsString(), "2.5");
  item.SetAsBoolean(true);
  EXPECT_TRUE(item.GetAsBoolean());
  item.SetAsObject(&item);
  EXPECT_TRUE(item.GetIsObject());
  EXPECT_EQ(item.GetAsObject(), &item);
  // An item by itself changes from object to value without complaint. The refusal tested below
  // comes from the list's SetValue.
  item.SetAsInteger(9);
  EXPECT_FALSE(item.GetIsObject());
}

TEST(GlobalVars, KeepsObjectsApartFromValues) {
  TQzVarList list;
  // The object is a local variable, so the list may refer to it but must not delete it.
  TObject object;
  list.SetObject("Shop", &object);
  EXPECT_EQ(list.GetObject("shop"), &object);
  EXPECT_RAISES(list.SetValue("SHOP", 1), "Exception: The global variable \"SHOP\" is an object variable!");
  EXPECT_RAISES(list.GetValue("Shop"), "Exception: The global variable \"Shop\" is an object variable!");
  list.SetValue("Count", 1);
  EXPECT_RAISES(list.SetObject("Count", &object),
                "Exception: The global variable \"Count\" is not an object variable!");
  EXPECT_RAISES(list.GetObject("Count"), "Exception: The global variable \"Count\" is not an object variable!");
  EXPECT_RAISES(list.GetObject("Other", goRaise), "Exception: There is no global value \"Other\".");
  // The new entry is already an object entry, though it refers to nothing yet, so SetObject can
  // fill it afterwards.
  EXPECT_EQ(list.GetObject("Other", goCreate), nullptr);
  EXPECT_TRUE(list.VarByName("Other")->GetIsObject());
  list.SetObject("Other", &object);
  EXPECT_EQ(list.GetObject("Other"), &object);
}

TEST(GlobalVars, RemovesEveryDuplicate) {
  TQzVarList list;
  // An item whose value was never set counts as missing, so a lookup that creates adds a second item of its name.
  list.VarByName("A", goCreate)->SetValue(Variant());
  list.GetValue("a", goCreate);
  list.SetValue("B", 1);
  list.SetValue("A", 3, 5);
  // Two entries named A, one B, and the A of thread 5.
  ASSERT_EQ(list.GetCount(), 4);
  // One call removes both entries named A and leaves that of thread 5. Clear(5) then takes that
  // one, so only B remains.
  list.RemoveValue("a");
  EXPECT_EQ(list.VarByName("A"), nullptr);
  EXPECT_EQ(list.GetValue("A", 5).ToInteger<int>(), 3);
  list.Clear(5);
  EXPECT_EQ(list.GetCount(), 1);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(GlobalVars, ServesManyThreadsThroughOneLock) {
  TQzVarList& store = QzGlobalVars();
  TQzVarList other;
  std::vector<std::thread> threads;
  for (uint32_t t = 1; t <= 8; ++t) {
    // The number is captured by value, because the loop goes on changing t while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        store.SetValue("Counter", i, t);
        other.SetValue("Counter", i);
        // Without this lock two threads could read the same total and one step would be lost.
        // GetValue and SetValue are called while it is held, so the lock must admit its own thread
        // again wherever they take it.
        const std::lock_guard lock(store);  // Several steps as one.
        const Variant total = store.GetValue("Total", goCreate);
        store.SetValue("Total", (total.IsNull() ? 0 : total.ToInteger<int>()) + 1);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Eight threads add 1 two hundred times each, 8 * 200 = 1600.
  EXPECT_EQ(store.GetValue("Total").ToInteger<int>(), 1600);
  EXPECT_EQ(store.GetValue("Counter", 3).ToInteger<int>(), 199);
  // The shared store outlives this test, so Total is not left behind for others.
  store.Clear();
}

}  // namespace
}  // namespace qz::test
