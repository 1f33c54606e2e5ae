#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Variant.h"

namespace qz {

/// The escaped text of a value; empty for unassigned and Null. An array of bytes is hexadecimal. Any other array is
/// `<array length="2"><element nr="0">...` escaped as a whole, so that its strings are escaped twice. Interfaces, error
/// codes and varUInt64 raise Exception. A floating number is written as QzAppendXMLFloat writes it.
std::string QzVariantToXML(const Variant& value);
/// QzAppendXMLFloat of the number of a floating Variant, a varSingle keeping the digits of a single.
void QzAppendXMLFloat(std::string& xml, const Variant& value);

/// Reads a text as a value of the type, or raises EConvertError; Exception for a type that cannot be read.
///
/// Every floating type gives varDouble, and varDecimal is read as a varInteger, so "1.5" raises. varVariant and
/// varUnknown give the text itself, not decoded, but the elements of an array of varVariant are decoded, since
/// QzVariantToXML escaped each of them. An array whose length exceeds the size of its text raises EConvertError before
/// anything is allocated, since the text cannot hold that many elements. An empty text is 0, except for varShortInt,
/// varByte, varWord, varLongWord and varInt64, which refuse it; for an array of bytes it is Null.
Variant QzXMLToVariant(std::string_view xml, TVarType type);

}  // namespace qz
