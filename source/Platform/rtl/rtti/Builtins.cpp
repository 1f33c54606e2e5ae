/*
 * Builds the runtime descriptions of the built-in C++ types and names the enumerators of the
 * enumerations that describe types and members. A BuiltIn specialization or IntegerType passes a
 * Row to Basic, which makes the description for that C++ type on the first call and returns the
 * same pointer from then on. The Describe functions instead fill in a description that their
 * caller supplies.
 */
#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Variant.h"

namespace qz {
namespace detail {
namespace {

// One line of the tables below. Types without a counterpart in XML Schema leave out the last
// fields and get an empty name and sdtNone.
struct Row {
  std::string_view Name;
  TTypeKind Kind;
  TQzTypeKind TypeKind;
  std::string_view SchemaName = {};
  TQzSchemaDataType SchemaDataType = sdtNone;
};

template <class T>
const TTypeInfo* Basic(const Row& row) {
  // There is one static for each T, filled in by the first call even when threads race for it.
  // Later calls ignore their row, so a T must not be given two different ones. The object is never
  // deleted, and pointers to it stay valid until the process ends.
  static const TTypeInfo* const result = [&] {
    auto* info = new TTypeInfo;
    // The prefix goes before every name, so "Rtti.TValue" becomes "System.Rtti.TValue".
    Type<T>(*info).Name("System." + std::string(row.Name)).Schema(row.SchemaName, row.SchemaDataType);
    info->Kind = row.Kind;
    info->TypeKind = row.TypeKind;
    info->Storage = &StorageOf<T>;
    info->CppType = &typeid(T);
    // std::is_signed_v is true for float and double as well, hence the second condition.
    info->IsSigned = Integer<T> && std::is_signed_v<T>;
    // A Boolean is listed as tkEnumeration, so it needs names for its two values.
    if (row.TypeKind == qtkBoolean) info->EnumValues = {{0, "false"}, {1, "true"}};
    info->Complete();
    return info;
  }();
  return result;
}

}  // namespace

// clang-format off
const TTypeInfo* IntegerType(size_t size, bool isSigned) {
  switch (size) {
    case 1: return isSigned ? Basic<int8_t>({"ShortInt", tkInteger, qtkShortInt, "byte", sdtByte})
                            : Basic<uint8_t>({"Byte", tkInteger, qtkByte, "unsignedByte", sdtUnsignedByte});
    case 2: return isSigned ? Basic<int16_t>({"SmallInt", tkInteger, qtkSmallInt, "short", sdtShort})
                            : Basic<uint16_t>({"Word", tkInteger, qtkWord, "unsignedShort", sdtUnsignedShort});
    case 4: return isSigned ? Basic<int32_t>({"Integer", tkInteger, qtkInteger, "int", sdtInt})
                            : Basic<uint32_t>({"Cardinal", tkInteger, qtkCardinal, "unsignedInt", sdtUnsignedInt});
    default: return isSigned ? Basic<int64_t>({"Int64", tkInt64, qtkInt64, "long", sdtLong})
                             : Basic<uint64_t>({"UInt64", tkInt64, qtkUInt64, "unsignedLong", sdtUnsignedLong});
  }
}

// The arguments after T become the braces of a Row, so they must keep the order of its fields, and
// only trailing ones can be left out.
#define QZ_BUILT_IN(T, ...) template <> const TTypeInfo* BuiltIn<T>() { return Basic<T>({__VA_ARGS__}); }

// Neither column identifies a type by itself. The date and time types share tkFloat with the real
// numbers and differ in their qtk code, while characters and texts all map to the schema type
// "string". Variant has a schema name, "anyType", but keeps sdtNone.
QZ_BUILT_IN(bool,             "Boolean",       tkEnumeration, qtkBoolean,    "boolean",  sdtBoolean)
QZ_BUILT_IN(char,             "AnsiChar",      tkChar,        qtkAnsiChar,   "string",   sdtString)
QZ_BUILT_IN(char16_t,         "Char",          tkWChar,       qtkChar,       "string",   sdtString)
QZ_BUILT_IN(float,            "Single",        tkFloat,       qtkSingle,     "float",    sdtFloat)
QZ_BUILT_IN(double,           "Double",        tkFloat,       qtkDouble,     "double",   sdtDouble)
QZ_BUILT_IN(Extended,         "Extended",      tkFloat,       qtkExtended,   "decimal",  sdtDecimal)
QZ_BUILT_IN(std::string,      "string",        tkUString,     qtkString,     "string",   sdtString)
QZ_BUILT_IN(std::u16string,   "WideString",    tkWString,     qtkWideString, "string",   sdtString)
QZ_BUILT_IN(ByteString,       "RawByteString", tkLString,     qtkAnsiString, "string",   sdtString)
QZ_BUILT_IN(TDate,            "TDate",         tkFloat,       qtkDate,       "date",     sdtDate)
QZ_BUILT_IN(TTime,            "TTime",         tkFloat,       qtkTime,       "time",     sdtTime)
QZ_BUILT_IN(TDateTime,        "TDateTime",     tkFloat,       qtkDateTime,   "dateTime", sdtDateTime)
QZ_BUILT_IN(Variant,          "Variant",       tkVariant,     qtkVariant,    "anyType")
QZ_BUILT_IN(TValue,           "Rtti.TValue",   tkRecord,      qtkRecord)
QZ_BUILT_IN(TClass,           "TClass",        tkClassRef,    qtkClassRef)
QZ_BUILT_IN(void*,            "Pointer",       tkPointer,     qtkPointer)
QZ_BUILT_IN(const Exception*, "Exception",     tkPointer,     qtkPointer)
// clang-format on

}  // namespace detail

// The names stand without values, so their order alone ties them to the enumerators. One put in
// the middle would shift all that follow.
void Describe(Type<TTypeKind>& t) {
  t.Name("System.TTypeKind").Names({"tkUnknown", "tkInteger",  "tkChar",   "tkEnumeration", "tkFloat",   "tkString",
                                    "tkSet",     "tkClass",    "tkMethod", "tkWChar",       "tkLString", "tkWString",
                                    "tkVariant", "tkArray",    "tkRecord", "tkInterface",   "tkInt64",   "tkDynArray",
                                    "tkUString", "tkClassRef", "tkPointer"});
}

void Describe(Type<TQzTypeKind>& t) {
  t.Name("uQzTypes.TQzTypeKind")
      .Names({"qtkUnknown",  "qtkByte",        "qtkWord",     "qtkCardinal", "qtkUInt64",     "qtkShortInt",
              "qtkSmallInt", "qtkInteger",     "qtkInt64",    "qtkSingle",   "qtkDouble",     "qtkExtended",
              "qtkChar",     "qtkAnsiChar",    "qtkWideChar", "qtkString",   "qtkAnsiString", "qtkWideString",
              "qtkBoolean",  "qtkEnumeration", "qtkSet",      "qtkDate",     "qtkTime",       "qtkDateTime",
              "qtkVariant",  "qtkArray",       "qtkDynArray", "qtkRecord",   "qtkClass",      "qtkInterface"})
      .Values({{qtkMethod, "qtkMethod"}, {qtkPointer, "qtkPointer"}, {qtkClassRef, "qtkClassRef"}});
}

// sdtNone comes first; it is also what a Row holds when no schema type is given.
void Describe(Type<TQzSchemaDataType>& t) {
  t.Name("uQzTypes.TQzSchemaDataType")
      .Names({"sdtNone",   "sdtComplex",      "sdtArray",         "sdtByte",         "sdtShort",        "sdtInt",
              "sdtLong",   "sdtUnsignedByte", "sdtUnsignedShort", "sdtUnsignedInt",  "sdtUnsignedLong", "sdtFloat",
              "sdtDouble", "sdtDecimal",      "sdtString",        "sdtBase64Binary", "sdtHexBinary",    "sdtBoolean",
              "sdtDate",   "sdtTime",         "sdtDateTime",      "sdtDuration"});
}

void Describe(Type<TMemberVisibility>& t) {
  t.Name("System.TypInfo.TMemberVisibility").Names({"mvPrivate", "mvProtected", "mvPublic", "mvPublished"});
}

// Here too a name is tied to its flag only by its place, so a new flag needs its name at the
// matching position.
void Describe(Type<TParamFlag>& t) {
  t.Name("System.TypInfo.TParamFlag")
      .Names({"pfVar", "pfConst", "pfArray", "pfAddress", "pfReference", "pfOut", "pfResult"});
}

}  // namespace qz
