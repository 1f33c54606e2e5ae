/*
 * Names the failures of reading XML: exception types, numeric codes and message texts. A throw
 * pairs a text with a code, as TQzSAXReader::CheckHandlers does with cQzXMLNoContentHandler and
 * NoContentHandler. Some texts are patterns, and the arguments put in must match their %s and %d
 * in number, order and kind.
 */
#pragma once

#include <string_view>

#include "common/uQzException.h"

namespace qz {

QZ_EXCEPTION(EQzXMLException, EQzException);
/// What the XML reader and the attribute list raise. Its code is one of XMLErrorCode.
QZ_EXCEPTION(EQzXMLParseError, EQzXMLException);

namespace XMLErrorCode {
// Only the first value is written out and the rest count up from it, so InvalidName is 3 and
// TextAtRoot is 12. A code put in before the end renumbers all that follow it.
enum : int {
  NotWellFormed = 2,
  InvalidName,
  NoSuchAttribute,
  DocTypeExpected,
  CDATAExpected,
  MissingAttribute,
  ElementNotClosed,
  MultipleRoot,
  NoContentHandler,
  NoErrorHandler,
  TextAtRoot,
};
}

inline constexpr std::string_view cQzXMLEncodingNotSupported = "The specified encoding is not supported!";
inline constexpr std::string_view cQzXMLNotWellFormed =
    "The document is not wellformed!\r\n\"%s\" expected, but \"%s\" found!";
inline constexpr std::string_view cQzXMLInvalidNameStartchar1 =
    "The current character \"%s\" is only a valid NameStartChar when NameSpaces are not supported!";
inline constexpr std::string_view cQzXMLInvalidNameStartchar2 =
    "The current character \"%s\" is not a valid NameStartChar!";
// The three patterns fit three kinds of lookup key: a number, one text, or two texts joined by a
// dash.
inline constexpr std::string_view cQzXMLListIndexOutOfBounds1 = "List index (%d) out of bounds!";
inline constexpr std::string_view cQzXMLListIndexOutOfBounds2 = "List index (%s) out of bounds!";
inline constexpr std::string_view cQzXMLListIndexOutOfBounds3 = "List index (%s-%s) out of bounds!";
inline constexpr std::string_view cQzXMLDOCTypeExpected = "\"DOCTYPE\" expected, but \"%s\" found";
inline constexpr std::string_view cQzXMLCDATAExpected = "![CDATA[ expected, but \"%s\" found";
inline constexpr std::string_view cQzXMLMissingAttribute =
    "The document is not wellformed!\r\nMissing attribute value.";
// Row comes before column, both as integers.
inline constexpr std::string_view cQzXMLELMNotClosed =
    "The document is not wellformed!\r\nAn element was not closed correctly (Row: %d, Col: %d).";
inline constexpr std::string_view cQzXMLMultipleRoot =
    "The document is not wellformed!\r\nA XML document may not contain multiple root elements.";
inline constexpr std::string_view cQzXMLInvalidTextAtRoot =
    "The document is not wellformed!\r\nAn invalid token was detected at the root level of the document.";
inline constexpr std::string_view cQzXMLNoContentHandler = "No contenthandler has been assigned!";
inline constexpr std::string_view cQzXMLNoErrorHandler = "No errorhandler has been assigned!";

}  // namespace qz
