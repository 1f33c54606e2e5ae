#pragma once

#include <cstdint>

#include "Platform/rtl/Set.h"

namespace qz {

// clang-format off

/// How a type is built. A nullable record is tkRecord here, Boolean tkEnumeration, and a date tkFloat.
enum class TTypeKind : uint8_t {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkWChar, tkLString,
  tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray, tkUString, tkClassRef, tkPointer,
};
using enum TTypeKind;

/// What a type means in data. A nullable record has the kind of its plain value.
enum class TQzTypeKind : uint8_t {
  qtkUnknown,
  qtkByte, qtkWord, qtkCardinal, qtkUInt64, qtkShortInt, qtkSmallInt, qtkInteger, qtkInt64,
  qtkSingle, qtkDouble, qtkExtended,
  qtkChar, qtkAnsiChar, qtkWideChar, qtkString, qtkAnsiString, qtkWideString,
  qtkBoolean, qtkEnumeration, qtkSet, qtkDate, qtkTime, qtkDateTime, qtkVariant,
  qtkArray, qtkDynArray, qtkRecord, qtkClass, qtkInterface,
  qtkMethod = 31, qtkPointer = 33, qtkClassRef,
};
using enum TQzTypeKind;

/// Enumerations and sets count as integers; mtkComplex is a record, class or interface.
enum class TQzMainTypeKind : uint8_t {
  mtkOther, mtkInteger, mtkFloat, mtkString, mtkBoolean, mtkDateTime, mtkArray, mtkComplex,
};
using enum TQzMainTypeKind;

/// From sdtByte on, XML Schema's built-in types.
enum class TQzSchemaDataType : uint8_t {
  sdtNone, sdtComplex, sdtArray,
  sdtByte, sdtShort, sdtInt, sdtLong, sdtUnsignedByte, sdtUnsignedShort, sdtUnsignedInt, sdtUnsignedLong,
  sdtFloat, sdtDouble, sdtDecimal, sdtString, sdtBase64Binary, sdtHexBinary, sdtBoolean,
  sdtDate, sdtTime, sdtDateTime, sdtDuration,
};
using enum TQzSchemaDataType;

// clang-format on

enum class TMemberVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };
using enum TMemberVisibility;

/// pfResult marks a result that is handed back like a parameter; no described parameter carries it.
enum class TParamFlag : uint8_t { pfVar, pfConst, pfArray, pfAddress, pfReference, pfOut, pfResult };
using enum TParamFlag;
using TParamFlags = Set<TParamFlag>;

constexpr TQzMainTypeKind ToMainTypeKind(TQzTypeKind kind) {
  if ((kind >= qtkByte && kind <= qtkInt64) || kind == qtkEnumeration || kind == qtkSet) return mtkInteger;
  if (kind >= qtkSingle && kind <= qtkExtended) return mtkFloat;
  if (kind >= qtkChar && kind <= qtkWideString) return mtkString;
  if (kind == qtkBoolean) return mtkBoolean;
  if (kind >= qtkDate && kind <= qtkDateTime) return mtkDateTime;
  if (kind == qtkArray || kind == qtkDynArray) return mtkArray;
  return kind >= qtkRecord && kind <= qtkInterface ? mtkComplex : mtkOther;
}

}  // namespace qz
