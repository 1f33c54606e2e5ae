/*
 * Implements the XPath functions that compare texts, look for one text in another or apply a
 * regular expression, and registers them by name. Value checks the argument count, evaluates the
 * arguments for the given context and returns a Variant. The plain searches share one template
 * over a small value type. The regular expression functions share a base class that keeps state
 * between calls: the last compiled pattern and the texts it was made from.
 */
#include <optional>

#include "Platform/rtl/Regex.h"
#include "Platform/rtl/Text.h"
#include "common/uQzVariants.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

struct TQzXPathFnCompare : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(0, 3, "The \"fn:compare(comp1, comp2, collation*)\" function has a maximum of 3 paramaters!");
    RequireCount(2, 3, "The \"fn:compare(comp1, comp2, collation*)\" function must contain at least 2 parameters!");
    const auto* collation = GetCount() == 3 ? FindXPathCollation(TextOf(2, context)) : GetEquation().GetCollation();
    const Variant a = ValueOf(0, context), b = ValueOf(1, context);
    if (QzVarIsEmpty(a) || QzVarIsEmpty(b)) return Variant::Null();
    // Only the sign of the collation's answer counts: -7 becomes -1 and 3 becomes 1.
    return std::clamp(collation->Compare(QzVarToStr(a), QzVarToStr(b)), -1, 1);
  }
};

struct TQzXPathFnCodepointEqual : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(2, 2, "The \"fn:codepoint-equal(comp1, comp2)\" function must contain 2 parameters!");
    const Variant a = ValueOf(0, context), b = ValueOf(1, context);
    // Compares the values themselves, with no collation involved. If either one is not a text, the
    // result is Null and not false.
    return a.IsText() && b.IsText() ? Variant(a == b) : Variant::Null();
  }
};

// A part looked for in a text.
struct Search {
  TQzXPathCollationClass Collation;
  std::string Text, Part;

  // Counted from 1; 0 when the part is absent or empty.
  size_t Position() const { return static_cast<size_t>(Collation->Pos(Part, Text)); }

  Variant Contains() const { return Position() > 0; }
  Variant StartsWith() const { return Position() == 1; }
  Variant EndsWith() const { return Text.ends_with(Part); }
  // An absent part has position 0, which max raises to 1, so the length is 0 and does not wrap
  // round. For "abcd" and "c" the position is 3 and the first 2 units remain, "ab".
  Variant Before() const { return Utf16Substr(Text, 0, std::max<size_t>(Position(), 1) - 1); }
  Variant After() const {
    const size_t position = Position();
    // Skips what precedes the part and then the part itself. For "abcd" and "b" the start is 2 - 1
    // + 1 = 2, which gives "cd".
    return position == 0 ? std::string_view() : Utf16Substr(Text, position - 1 + Utf16Length(Part));
  }
};

// The question is a template argument, so that each alias below is a type of its own and can be
// registered under its own name.
template <Variant (Search::*Answer)() const>
struct TSearchFunction : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(2, 2, "The \"fn:%s(string1,string2)\" function must have 2 parameters!");
    return (Search{GetEquation().GetCollation(), TextOf(0, context), TextOf(1, context)}.*Answer)();
  }
};

using TQzXPathFnContains = TSearchFunction<&Search::Contains>;
using TQzXPathFnStartsWith = TSearchFunction<&Search::StartsWith>;
using TQzXPathFnEndsWith = TSearchFunction<&Search::EndsWith>;
using TQzXPathFnSubstringBefore = TSearchFunction<&Search::Before>;
using TQzXPathFnSubstringAfter = TSearchFunction<&Search::After>;

class TPatternFunction : public TQzXPathFunction {
 protected:
  // The second argument, with the flags at `flagsIndex` if they are given. It is seldom different for the next
  // candidate, so the last one stays compiled.
  const TRegEx& Pattern(const Context& context, size_t flagsIndex) {
    std::pair source{TextOf(1, context), std::string()};
    if (flagsIndex < GetCount()) source.second = TextOf(flagsIndex, context);
    // An empty pattern without flags equals the initial FSource, so FPattern has to be tested as
    // well. The flags belong to the key because they change how the pattern is compiled.
    if (!FPattern || source != FSource) {
      // Compiled before FSource changes: if this throws, the old pattern and its old source still
      // belong together.
      FPattern = TRegEx(source.first, Options(source.second));
      FSource = std::move(source);
    }
    return *FPattern;
  }

 private:
  TRegExOptions Options(std::string_view flags) const {
    TRegExOptions options;
    for (const auto& [letter, option] : {std::pair{"s", roSingleLine},
                                         {"m", roMultiLine},
                                         {"i", roIgnoreCase},
                                         {"x", roIgnorePatternSpace},
                                         {"q", roExplicitCapture}}) {
      // Letters that are not in the table are ignored. The collation decides whether "I" counts as
      // "i".
      if (GetEquation().GetCollation()->Pos(letter, flags) > 0) options.Include(option);
    }
    return options;
  }

  std::pair<std::string, std::string> FSource;
  std::optional<TRegEx> FPattern;
};

struct TQzXPathFnMatches : TPatternFunction {
  Variant Value(const Context& context) override {
    RequireCount(2, 3, "Invalid parameter for \"fn:matches(string,pattern,flags*)\"!");
    const std::string input = TextOf(0, context);
    return Pattern(context, 2).IsMatch(input);
  }
};

struct TQzXPathFnReplace : TPatternFunction {
  Variant Value(const Context& context) override {
    RequireCount(3, 4, "Invalid parameter for \"fn:replace(input,pattern,replacement,flags*)\"!");
    const std::string input = TextOf(0, context);
    return Pattern(context, 3).Replace(input, TextOf(2, context));
  }
};

// Gives one text, such as ("a", "b").
struct TQzXPathFnTokenize : TPatternFunction {
  Variant Value(const Context& context) override {
    RequireCount(0, 3, "Invalid parameter for \"fn:tokenize()\"!");
    std::string input = GetCount() > 0 ? TextOf(0, context) : std::string();
    // Without a pattern, runs of spaces are reduced first, so that the split at single spaces
    // yields no empty tokens between words.
    if (GetCount() == 1) input = XPathNormalizeSpace(input);
    const auto tokens = GetCount() > 1 ? Pattern(context, 2).Split(input) : Split(input, ' ');
    return tokens.empty() ? "()" : "(\"" + Join(tokens, "\", \"") + "\")";
  }
};

}  // namespace

// The classes are in an unnamed namespace, so a new function can be reached from outside only if
// it gets a line here.
void RegisterSearchFunctions() {
  RegisterXPathFunction<TQzXPathFnCompare>("compare");
  RegisterXPathFunction<TQzXPathFnCodepointEqual>("codepoint-equal");
  RegisterXPathFunction<TQzXPathFnContains>("contains");
  RegisterXPathFunction<TQzXPathFnStartsWith>("starts-with");
  RegisterXPathFunction<TQzXPathFnEndsWith>("ends-with");
  RegisterXPathFunction<TQzXPathFnSubstringBefore>("substring-before");
  RegisterXPathFunction<TQzXPathFnSubstringAfter>("substring-after");
  RegisterXPathFunction<TQzXPathFnMatches>("matches");
  RegisterXPathFunction<TQzXPathFnReplace>("replace");
  RegisterXPathFunction<TQzXPathFnTokenize>("tokenize");
}

}  // namespace qz::xpath
