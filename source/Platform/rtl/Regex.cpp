/*
 * Compiles a pattern once with PCRE2 and then runs it to test, replace and split text. The
 * constructor builds the code and its limits and publishes them last, as a const object that later
 * calls only read. IsMatch and Split search through Find with match data made for that call, while
 * Replace leaves the match data to PCRE2. A bad pattern or a failed search raises
 * ERegularExpressionError.
 */
#include "Platform/rtl/Regex.h"

// Must precede the include: it maps the generic pcre2_ names to the 8-bit library, which UTF-8
// needs.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <new>

namespace qz {
namespace {

// Caps the backtracking of one match; beyond it PCRE2 returns an error, which becomes an
// exception.
constexpr uint32_t MatchLimit = 5'000'000;
// PCRE2 counts this limit in KiB, so 64 * 1024 is 64 MiB.
constexpr uint32_t HeapLimitInKiB = 64 * 1024;

// The free function is part of the type, so a handle stores no deleter pointer.
template <class T, void (*Free)(T*)>
using Handle = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
using MatchData = Handle<pcre2_match_data, pcre2_match_data_free>;

// PCRE2's create functions return null when memory runs out.
template <class T>
T* Allocated(T* block) {
  if (!block) throw std::bad_alloc();
  return block;
}

// PCRE2 refuses a null pointer, which an empty view may hold.
PCRE2_SPTR Units(std::string_view text) { return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data()); }

std::string ErrorText(int code) {
  PCRE2_UCHAR text[256] = {};
  pcre2_get_error_message(code, text, sizeof text);
  return reinterpret_cast<const char*>(text);
}

[[noreturn]] void FailMatch(int code) {
  throw ERegularExpressionError("Error executing regular expression: " + ErrorText(code));
}

uint32_t CompileFlags(TRegExOptions options) {
  // Invalid UTF-8 in the input is no error; it just cannot be part of a match. A pattern with \C,
  // which could split a character, fails to compile.
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C;
  if (options.Contains(roIgnoreCase)) flags |= PCRE2_CASELESS;
  if (options.Contains(roMultiLine)) flags |= PCRE2_MULTILINE;
  if (options.Contains(roSingleLine)) flags |= PCRE2_DOTALL;
  if (options.Contains(roIgnorePatternSpace)) flags |= PCRE2_EXTENDED;
  if (options.Contains(roExplicitCapture)) flags |= PCRE2_NO_AUTO_CAPTURE;
  return flags;
}

}  // namespace

struct TRegEx::Compiled {
  Handle<pcre2_code, pcre2_code_free> Code;
  Handle<pcre2_match_context, pcre2_match_context_free> Limits;

  MatchData NewMatchData() const {
    return MatchData(Allocated(pcre2_match_data_create_from_pattern(Code.get(), nullptr)));
  }

  // Takes an offset rather than a shortened view, so that lookbehind and ^ still see the text
  // before `from`. No match is -1 and the real errors lie below it.
  bool Find(std::string_view input, size_t from, uint32_t flags, const MatchData& data) const {
    const int result = pcre2_match(Code.get(), Units(input), input.size(), from, flags, data.get(), Limits.get());
    if (result < PCRE2_ERROR_NOMATCH) FailMatch(result);
    return result != PCRE2_ERROR_NOMATCH;
  }
};

TRegEx::TRegEx(std::string_view pattern, TRegExOptions options) {
  const Handle<pcre2_compile_context, pcre2_compile_context_free> context(
      Allocated(pcre2_compile_context_create(nullptr)));
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);

  auto compiled = std::make_shared<Compiled>();
  int error = 0;
  PCRE2_SIZE offset = 0;
  compiled->Code.reset(
      pcre2_compile(Units(pattern), pattern.size(), CompileFlags(options), &error, &offset, context.get()));
  if (!compiled->Code) {
    throw ERegularExpressionError(Format("Error in regular expression at offset %d: %s", offset, ErrorText(error)));
  }
  compiled->Limits.reset(Allocated(pcre2_match_context_create(nullptr)));
  pcre2_set_match_limit(compiled->Limits.get(), MatchLimit);
  pcre2_set_heap_limit(compiled->Limits.get(), HeapLimitInKiB);
  FCompiled = std::move(compiled);
}

bool TRegEx::IsMatch(std::string_view input) const { return FCompiled->Find(input, 0, 0, FCompiled->NewMatchData()); }

std::string TRegEx::Replace(std::string_view input, std::string_view replacement) const {
  constexpr uint32_t flags = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY |
                             PCRE2_SUBSTITUTE_UNKNOWN_UNSET;
  std::string result;
  // The extra one is for the terminating zero that PCRE2 writes. Replacing a by bb in "aaa" starts
  // with 3 + 2 + 1 = 6, fails and reports 7; the second attempt fits and sets the size to 6,
  // without the zero.
  PCRE2_SIZE size = input.size() + replacement.size() + 1;
  int status = PCRE2_ERROR_NOMEMORY;
  // A first attempt that does not fit reports the size that will.
  for (int attempt = 0; attempt < 2 && status == PCRE2_ERROR_NOMEMORY; ++attempt) {
    result.resize(size);
    status =
        pcre2_substitute(FCompiled->Code.get(), Units(input), input.size(), 0, flags, nullptr, FCompiled->Limits.get(),
                         Units(replacement), replacement.size(), reinterpret_cast<PCRE2_UCHAR*>(result.data()), &size);
  }
  if (status < 0) FailMatch(status);
  result.resize(size);
  return result;
}

std::vector<std::string_view> TRegEx::Split(std::string_view input) const {
  std::vector<std::string_view> parts;
  if (input.empty()) return parts;
  const MatchData data = FCompiled->NewMatchData();
  // Points into `data`, so each Find refreshes match[0] and match[1], the start and end of the
  // match.
  const PCRE2_SIZE* match = pcre2_get_ovector_pointer(data.get());
  size_t start = 0;
  // "a,,b" split at commas gives "a", "" and "b". Without PCRE2_NOTEMPTY, a pattern such as x*
  // could match nothing at the same place forever.
  while (FCompiled->Find(input, start, PCRE2_NOTEMPTY, data)) {
    parts.push_back(input.substr(start, match[0] - start));
    start = match[1];
  }
  parts.push_back(input.substr(start));
  return parts;
}

}  // namespace qz
