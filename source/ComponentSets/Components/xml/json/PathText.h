#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the parsers of JSON paths and of their filters share.

namespace qz::jsonpath {

/// The offset after the piece that starts at `offset`: a quoted text, a bracket with all it encloses, or one byte.
/// A quote in the middle of a word, or without a partner, is an ordinary character. A bracket that is never closed
/// gives npos.
size_t SkipAtom(std::string_view text, size_t offset);
/// The parts between the delimiters that stand outside quotes and brackets, trimmed. There is at least one.
std::vector<std::string_view> SplitOutsideAtoms(std::string_view text, std::string_view delimiter);

/// The first `count` characters.
std::string Left(std::string_view text, size_t count = 1);
/// The text without its first and last characters.
std::string_view Inner(std::string_view text);

[[noreturn]] void RaiseExpected(std::string_view expected, std::string_view found);

}  // namespace qz::jsonpath
