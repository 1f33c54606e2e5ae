/*
 * Checks Variant: the type tag it takes from its initial value, its conversions, comparison,
 * arrays and shared ownership of interfaces. Conversions report failure instead of wrapping,
 * through an empty result from the Try form or an exception from AsType.
 */
#include "Platform/rtl/Variant.h"

#include "Platform/rtl/Object.h"
#include "support/Testing.h"

namespace qz {
namespace {

TEST(Variant, TakesItsTypeFromTheValue) {
  // A decimal is an integer divided by ten to the power of Scale: 5 with scale 2 is 0.05. High
  // counts units of two to the power of 64, so 1 with scale 1 gives a tenth of
  // 18446744073709551616.
  const std::tuple<Variant, TVarType, const char*> cases[] = {
      {Variant(), varEmpty, ""},
      {int8_t{-1}, varShortInt, "-1"},
      {UINT32_MAX, varLongWord, "4294967295"},
      {UINT64_MAX, varUInt64, "18446744073709551615"},
      {1.5f, varSingle, "1.5"},
      {true, varBoolean, "true"},
      {"text", varUString, "text"},
      {ByteString("raw"), varString, "raw"},
      {EncodeDate(2024, 5, 9), varDate, "2024-05-09T00:00:00.000"},
      {TDecimal{.Low = 5, .Scale = 2, .Negative = true}, varDecimal, "-0.05"},
      {TDecimal{.High = 1, .Scale = 1}, varDecimal, "1844674407370955161.6"},
  };
  for (const auto& [value, type, text] : cases) {
    EXPECT_EQ(value.GetType(), type) << text;
    EXPECT_EQ(value.ToString(), text);
  }
}

TEST(Variant, ConvertsWithoutWrapping) {
  EXPECT_EQ(Variant("2.5").ToInteger(), 2);
  // This is one more than two to the power of 53, which a double cannot hold, so the text must not
  // pass through floating point.
  EXPECT_EQ(Variant("9007199254740993").ToInt64(), 9007199254740993);
  EXPECT_EQ(Variant("18446744073709551615").ToInteger<uint64_t>(), UINT64_MAX);
  EXPECT_TRUE(Variant("TRUE").ToBoolean() && !Variant("0").ToBoolean());
  EXPECT_EQ(Variant(-1.25).AsType(varDecimal).ToString(), "-1.25");
  for (const Variant& value : {Variant(UINT64_MAX), Variant("-9223372036854775809"), Variant(1e19), Variant(""),
                               Variant::Null(), Variant(Bytes{1})}) {
    EXPECT_FALSE(value.TryToInteger<int64_t>());
  }
  EXPECT_RAISES(Variant(300).AsType(varByte),
                "EVariantTypeCastError: Could not convert variant of type (Integer) into type (Byte)");
}

TEST(Variant, ComparesNumbersByValueAndTheRestByKind) {
  EXPECT_EQ(Variant(uint8_t{1}), Variant(1.0));
  EXPECT_EQ(Variant("a"), Variant(ByteString("a")));
  // Both have the same 64 bits, so the comparison has to take account of the sign.
  EXPECT_NE(Variant(UINT64_MAX), Variant(-1));
  EXPECT_NE(Variant(1), Variant("1"));
  EXPECT_NE(Variant(), Variant::Null());
}

TEST(Variant, ArraysConvertTheirItemsAndAreCopied) {
  Variant array = Variant::CreateArray(2, varInteger);
  const Variant copy = array;
  // The array keeps its item type, so the text is converted to an integer on the way in. The copy
  // taken before still holds two zeros.
  array.SetItem(1, "7");
  EXPECT_EQ(array.GetItem(1).GetType(), varInteger);
  EXPECT_EQ(array.AsType(varArray | varByte).GetBytes(), (Bytes{0, 7}));
  EXPECT_EQ(copy, Variant::ArrayOf({0, 0}));
  EXPECT_THROW(array.GetItem(2), EVariantBadIndexError);
}

TEST(Variant, HoldsAnInterface) {
  const auto object = MakeRef<TInterfacedObject>();
  Variant value = Variant::FromInterface(object, varDispatch);
  // One reference belongs to object and one to the variant; assigning a number to the variant
  // gives its own back.
  EXPECT_EQ(object->GetRefCount(), 2);
  value = 1;
  EXPECT_EQ(object->GetRefCount(), 1);
  EXPECT_THROW(value.GetInterface(), EVariantTypeCastError);
}

}  // namespace
}  // namespace qz
