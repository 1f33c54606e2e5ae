/*
 * Implements the XPath functions that build, measure and transform texts, and registers them by
 * name. Value evaluates the arguments for the given context and returns a Variant; several
 * functions answer Null when an argument is of the wrong kind. Texts are held as UTF-8, but
 * positions, lengths and code points are handled in UTF-16 units, so that the functions agree with
 * one another. XPathNormalizeSpace stands outside the unnamed namespace because tokenize needs it
 * too.
 */
#include <algorithm>

#include "common/uQzStringUtils.h"
#include "common/uQzVariants.h"
#include "xml/dom/Node.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

struct TQzXPathFnCodepointsToString : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(0, 1, "The \"fn:%s((int,int,...))\" function may contain 0 or 1 parameter, but not more!");
    if (GetCount() == 0) return Variant::Null();
    const auto* list = ParamAs<TQzXPathSequenceTerm>(0);
    if (!list) throw EQzDomSyntax("The \"fn:codepoints-to-string((int,int,...))\" requires a list of integers!");

    // By way of UTF-16, so that the surrogate halves that string-to-codepoints lists are joined again.
    std::u16string units;
    for (size_t i = 0; i < list->GetCount(); ++i) {
      const Variant item = list->GetTerm(i).Value(context);
      // An item that is not an integer makes the whole result Null, while an integer that uint32_t
      // cannot hold, such as -1, only puts a replacement character in its place.
      if (item.GetKind() != vkInteger) return Variant::Null();
      const uint32_t codePoint = item.TryToInteger<uint32_t>().value_or(ReplacementCharacter);
      std::string character;
      AppendUtf8(character, codePoint);
      // Values up to 0xFFFF are taken over as single units, surrogates included; only larger ones
      // need a pair. So 128512 gives D83D DE00, and the two items 55357 and 56832 give the same
      // units and hence the same character.
      units += codePoint <= 0xFFFF ? std::u16string(1, static_cast<char16_t>(codePoint)) : ToUtf16(character);
    }
    return ToUtf8(units);
  }
};

struct TQzXPathFnStringToCodepoints : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(1, 1, "The \"fn:string-to-codepoints(string)\" function must contain 1 parameter!");
    const Variant value = ValueOf(0, context);
    if (!value.IsText()) return Variant::Null();
    std::vector<std::string> numbers;
    // A character above U+FFFF yields two numbers, one for each surrogate. int{unit} has the unit
    // written as a number: "A" followed by U+20AC becomes (65, 8364).
    for (const char16_t unit : ToUtf16(value.GetText())) numbers.push_back(IntToStr(int{unit}));
    return "(" + Join(numbers, ", ") + ")";
  }
};

struct TQzXPathFnConcat : TQzXPathFunction {
  Variant Value(const Context& context) override {
    std::string text;
    // There is no count check: without arguments the result is an empty text.
    for (size_t i = 0; i < GetCount(); ++i) text += TextOf(i, context);
    return text;
  }
};

// Joins the items of a sequence, or else the characters of a text.
struct TQzXPathFnStringJoin : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(1, SIZE_MAX, "The \"fn:%s((string,string,...),sep*)\" function must contain at least 1 parameter!");
    RequireCount(1, 2, "The \"fn:%s((string,string,...),sep*)\" function may not contain more than 2 parameters!");
    const std::string separator = GetCount() == 2 ? TextOf(1, context) : std::string();
    std::vector<std::string> parts;
    if (const auto* list = ParamAs<TQzXPathSequenceTerm>(0)) {
      for (size_t i = 0; i < list->GetCount(); ++i) parts.push_back(QzVarToStr(list->GetTerm(i).Value(context)));
    } else {
      const std::string text = TextOf(0, context);
      // DecodeUtf8 has to advance offset, as the loop has no step of its own. "abc" with the
      // separator "-" gives "a-b-c".
      for (size_t offset = 0; offset < text.size();) AppendUtf8(parts.emplace_back(), DecodeUtf8(text, offset));
    }
    return Join(parts, separator);
  }
};

struct TQzXPathFnSubstring : TQzXPathFunction {
  Variant Value(const Context& context) override {
    // The defaults also fix the kind that each argument must have: a text and then two integers.
    // INT64_MAX stands for a length up to the end of the text.
    Variant arguments[] = {"", 1, GetCount() > 1 ? INT64_MAX : 0};
    // The bound keeps surplus arguments from running past the array, because the count is checked
    // only after the loop.
    for (size_t i = 0; i < std::min(GetCount(), std::size(arguments)); ++i) {
      const TVarKind wanted = arguments[i].GetKind();
      arguments[i] = ValueOf(i, context);
      if (arguments[i].GetKind() != wanted) return Variant::Null();
    }
    RequireCount(0, 3, "The \"fn:substring(string,start,len)\" function must contain 3 or less parameters!");
    const auto& [text, start, length] = arguments;
    // XPath counts from 1 and Utf16Substr from 0; max keeps a start of 0 from wrapping round. For
    // ("abcde", 2, 3) this takes 3 units from offset 1, "bcd".
    return Utf16Substr(text.GetText(), std::max<size_t>(NonNegative(start), 1) - 1, NonNegative(length));
  }

  // A negative value does not fit size_t and becomes 0.
  static size_t NonNegative(const Variant& integer) { return integer.TryToInteger<size_t>().value_or(0); }
};

// A function of a text, which is the candidate's value unless an argument gives another.
class TOptionalTextFunction : public TQzXPathFunction {
 protected:
  std::string Text(const Context& context) const {
    return GetCount() == 0 ? context.Node().GetNodeValue() : TextOf(0, context);
  }
};

constexpr std::string_view TooManyForString = "Too many parameters specified for \"fn:%s(string)\"!";

struct TQzXPathFnStringLength : TOptionalTextFunction {
  Variant Value(const Context& context) override {
    RequireCount(0, 1, TooManyForString);
    return static_cast<int32_t>(Utf16Length(Text(context)));
  }
};

struct TQzXPathFnNormalizeSpace : TOptionalTextFunction {
  Variant Value(const Context& context) override {
    RequireCount(0, 1, TooManyForString);
    return XPathNormalizeSpace(Text(context));
  }
};

struct TQzXPathFnNormalizeUnicode : TOptionalTextFunction {
  Variant Value(const Context& context) override {
    using enum TNormalizationForm;
    RequireCount(0, 2, "Too many parameters specified for \"fn:normalize-unicode(string, normalizationForm)\"!");
    const std::string text = Text(context);
    const std::string name = GetCount() == 2 ? TextOf(1, context) : "NFC";
    // An empty name asks for no normalization, whereas an omitted one means NFC.
    if (name.empty()) return text;
    for (const auto& [known, form] : {std::pair{"NFC", NFC}, {"NFD", NFD}, {"NFKC", NFKC}, {"NFKD", NFKD}}) {
      // Names must match exactly, so "nfc" ends in the exception below.
      if (name == known) return QzNormalizeString(text, form);
    }
    throw EQzDomSyntax(
        "An unsupported normalizationForm was specified for \"fn:normalize-unicode(string, normalizationForm)\"!");
  }
};

// Anything but a text gives Null.
template <std::string (*Map)(std::string_view)>
struct TTextMapping : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(1, 1, "The \"fn:%s(string)\" function must have a single parameter!");
    const Variant value = ValueOf(0, context);
    return value.IsText() ? Variant(Map(value.GetText())) : Variant::Null();
  }
};

using TQzXPathFnSimplify = TTextMapping<QzSimplifyString>;
using TQzXPathFnUpperCase = TTextMapping<UpperCase>;
using TQzXPathFnLowerCase = TTextMapping<LowerCase>;

// Replaces a substring, where XPath's own translate() maps characters.
struct TQzXPathFnTranslate : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(3, 3, "The \"fn:translate(string1,string2,string3)\" function must have 3 parameters!");
    const std::string text = TextOf(0, context), from = TextOf(1, context), to = TextOf(2, context);
    // The second text is sought as a whole: "bar" with "abc" and "ABC" stays "bar", where mapping
    // characters would give "BAr".
    return ReplaceAll(text, from, to);
  }
};

}  // namespace

std::string XPathNormalizeSpace(std::string_view text) {
  std::vector<std::string_view> words = Split(text, ' ');
  // Leading, trailing and doubled spaces show up as empty words. " a  b " splits into "", "a", "",
  // "b" and "", and is joined again as "a b".
  std::erase(words, std::string_view());
  return Join(words, " ");
}

void RegisterTextFunctions() {
  RegisterXPathFunction<TQzXPathFnCodepointsToString>("codepoints-to-string");
  RegisterXPathFunction<TQzXPathFnStringToCodepoints>("string-to-codepoints");
  RegisterXPathFunction<TQzXPathFnConcat>("concat");
  RegisterXPathFunction<TQzXPathFnStringJoin>("string-join");
  RegisterXPathFunction<TQzXPathFnSubstring>("substring");
  RegisterXPathFunction<TQzXPathFnStringLength>("string-length");
  RegisterXPathFunction<TQzXPathFnNormalizeSpace>("normalize-space");
  RegisterXPathFunction<TQzXPathFnNormalizeUnicode>("normalize-unicode");
  RegisterXPathFunction<TQzXPathFnSimplify>("simplify");
  RegisterXPathFunction<TQzXPathFnUpperCase>("upper-case");
  RegisterXPathFunction<TQzXPathFnLowerCase>("lower-case");
  RegisterXPathFunction<TQzXPathFnTranslate>("translate");
}

}  // namespace qz::xpath
