/*
 * Holds the error texts as compile-time constants that all including files share. Some are
 * complete, others are patterns whose placeholders the raising code must fill in the order and
 * type given here. The form reader's text about a missing "[" stands in FormReader.cpp instead.
 */
#pragma once

#include <string_view>

// The texts of the JSON reader, tree and path errors. Callers may match on them, so their spelling is fixed.

namespace qz {

inline constexpr std::string_view cQzJSONNoSupportForScriptExpr = "Script expressions are not yet supported!";
inline constexpr std::string_view cQzJSONScriptExprTooComplex =
    "The specified script expression is too complex or not valid!";
inline constexpr std::string_view cQzJSONEncodingNotSupported = "The specified encoding is not supported!";
// Takes the expected text first and the found text second, on a line of its own after the CR LF.
inline constexpr std::string_view cQzJSONNotWellFormed =
    "The document is not wellformed!\r\n\"%s\" expected, but \"%s\" found!";
// The only pattern here that takes a number; the others take text.
inline constexpr std::string_view cQzJSONTooDeep = "The document is nested more than %d levels deep!";
inline constexpr std::string_view cQzJSONNoContentHandler = "No contenthandler has been assigned!";
inline constexpr std::string_view cQzJSONNoErrorHandler = "No errorhandler has been assigned!";
inline constexpr std::string_view cQzJSONNoFile = "There is no file \"%s\"";
inline constexpr std::string_view cQzJSONNoMember = "There is no member with the name \"%s\"!";
inline constexpr std::string_view cQzJSONUnexpectedType = "Unexptected JSON type!";
inline constexpr std::string_view cQzJSONArrayExpected = "Array expected. %s found.";
inline constexpr std::string_view cQzJSONObjectExpected = "Object expected. %s found.";
// Takes the class first and the method second, as in "Instances of X do not support the
// GetAsString method!".
inline constexpr std::string_view cQzJSONMethodNotSupported = "Instances of %s do not support the %s method!";
inline constexpr std::string_view cQzJSONNoRoot = "There is no root value!";
// No match and several matches have separate texts, so a caller that needs exactly one node can
// tell them apart.
inline constexpr std::string_view cQzJSONInvalidPathNoNodes = "The specified path returned no nodes!";
inline constexpr std::string_view cQzJSONInvaliPathMultipleNodes = "The specified path returned more than 1 node!";
inline constexpr std::string_view cQzJSONInvalidPath = "The specified path is not a valid JSON path.";
// Takes the expected character, then the found one; the next pattern takes only the offending
// character.
inline constexpr std::string_view cQzJSONInvalidCharInPath1 =
    "The specified path is not a valid JSON path. Character '%s' was expected, however '%s' was found.";
inline constexpr std::string_view cQzJSONInvalidCharInPath2 =
    "The specified path is not a valid JSON path. A character ('%s') was detected on an invalid position.";

}  // namespace qz
