/*
 * Gives the nullable XML Schema types their registered names and tells the type system which
 * members read and write their values. Most go through one helper that picks the setter at compile
 * time; the binary types add a schema type, and durations are exchanged as text.
 */
#include "Platform/rtl/Rtti.h"
#include "common/uQzXSTypes.h"

namespace qz {
namespace {

// Prefers SetValue, through which the integers' assignment also goes, and falls back to Create,
// which checks no facet. The test takes the member's address, so SetValue must stay accessible and
// not overloaded, or the type silently switches to Create.
template <class T>
Type<T>& DescribeNullable(Type<T>& t, std::string_view name) {
  t.Name("uQzXSTypes." + std::string(name));
  if constexpr (requires { &T::SetValue; }) {
    return t.template Nullable<&T::GetValue, &T::SetValue>();
  } else {
    return t.template Nullable<&T::GetValue, &T::Create>();
  }
}

}  // namespace

void Describe(Type<TXsByte>& t) { DescribeNullable(t, "TXsByte"); }
void Describe(Type<TXsShort>& t) { DescribeNullable(t, "TXsShort"); }
void Describe(Type<TXsInt>& t) { DescribeNullable(t, "TXsInt"); }
void Describe(Type<TXsLong>& t) { DescribeNullable(t, "TXsLong"); }
void Describe(Type<TXsUnsignedByte>& t) { DescribeNullable(t, "TXsUnsignedByte"); }
void Describe(Type<TXsUnsignedShort>& t) { DescribeNullable(t, "TXsUnsignedShort"); }
void Describe(Type<TXsUnsignedInt>& t) { DescribeNullable(t, "TXsUnsignedInt"); }
void Describe(Type<TXsUnsignedLong>& t) { DescribeNullable(t, "TXsUnsignedLong"); }
void Describe(Type<TXsFloat>& t) { DescribeNullable(t, "TXsFloat"); }
void Describe(Type<TXsDouble>& t) { DescribeNullable(t, "TXsDouble"); }
void Describe(Type<TXsDecimal>& t) { DescribeNullable(t, "TXsDecimal"); }
void Describe(Type<TXsBoolean>& t) { DescribeNullable(t, "TXsBoolean"); }
void Describe(Type<TXsString>& t) { DescribeNullable(t, "TXsString"); }
void Describe(Type<TXsDate>& t) { DescribeNullable(t, "TXsDate"); }
void Describe(Type<TXsTime>& t) { DescribeNullable(t, "TXsTime"); }
void Describe(Type<TXsDateTime>& t) { DescribeNullable(t, "TXsDateTime"); }

// The value is the encoded text itself, so the schema type has to name the encoding.
void Describe(Type<TXsBase64Binary>& t) {
  DescribeNullable(t, "TXsBase64Binary").Schema("base64Binary", sdtBase64Binary);
}

void Describe(Type<TXsHexBinary>& t) { DescribeNullable(t, "TXsHexBinary").Schema("hexBinary", sdtHexBinary); }

void Describe(Type<TXsDuration>& t) {
  t.Name("uQzXSTypes.TXsDuration")
      .Nullable<&TXsDuration::ToString, &TXsDuration::FromString>()
      .Schema("duration", sdtDuration);
}

}  // namespace qz
