/*
 * Checks calls by name on an object held in a Variant: GetIDOfName turns the name into a number,
 * and Invoke acts on that number.
 */
#include "Platform/rtl/Automation.h"

#include "Platform/rtl/Object.h"
#include "support/Testing.h"

namespace qz {
namespace {

struct TCalculator : TInterfacedObject, virtual IDispatch {
  std::optional<TDispID> GetIDOfName(std::string_view name) override {
    // No value means an unknown name, which OleCall reports as an EOleError.
    return name == "Subtract" ? 1 : name == "Self" ? 2 : std::optional<TDispID>();
  }
  Variant Invoke(TDispID member, TInvokeKind kind, std::span<const Variant> arguments) override {
    EXPECT_EQ(kind, member == 1 ? INVOKE_FUNC : INVOKE_PROPERTYGET);
    // Arguments arrive in the order written: {5, 3} gives 5 - 3 = 2.
    return member == 1 ? Variant(arguments[0].ToInteger() - arguments[1].ToInteger()) : DispatchToVar(this);
  }
};

TEST(Automation, MembersAreReachedByName) {
  const Variant calculator = DispatchToVar(MakeRef<TCalculator>());
  EXPECT_EQ(OleCall(OleGet(calculator, "Self"), "Subtract", {5, 3}).ToInteger(), 2);
  EXPECT_RAISES(OleCall(calculator, "Add"), "EOleError: Method 'Add' not supported by automation object");
  EXPECT_RAISES(OleGet(7, "Self"), "EOleError: Variant does not reference an automation object");
}

}  // namespace
}  // namespace qz
