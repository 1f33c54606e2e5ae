#include <random>

#include "Outcome.h"
#include "Platform/rtl/Text.h"
#include "xml/json/Array.h"
#include "xml/json/FormReader.h"
#include "xml/json/Handler.h"
#include "xml/json/Parser.h"
#include "xml/uQzJSON.h"

namespace qz {
namespace {

using namespace std::literals;
using test::Case;

// Writes the events down: "<{a:#1;}>" is a document with one object, whose member a is the number 1.
struct Recorder : TQzJSONParser {
  Recorder() {
    const auto writes = [this](char c) { return [this, c] { Events += c; }; };
    OnStartDocument = writes('<');
    OnStartObject = writes('{');
    OnStartArray = writes('[');
    OnEndArray = writes(']');
    OnEndMember = writes(';');
    OnEndObject = writes('}');
    OnEndDocument = writes('>');
    OnStartMember = [this](const QzJSONString& name) { Events += name.str() + ":"; };
    OnValue = [this](TQzJSONDataType type, const QzJSONString& value) {
      Events += "~'#?"[static_cast<int>(type)] + value.str();
    };
    OnFatalError = [this](IQzJSONLocator* locator, std::string_view) {
      Events += Format("!%s%d,%d", locator->GetPublicID(), locator->GetLineNr(), locator->GetColNr());
    };
  }

  std::string Events;
};

std::string Read(std::string_view bytes, TCodePage codePage = cpUTF8, bool form = false) {
  return test::Outcome([&] {
    Recorder recorder;
    recorder.ParseBuffer(AsBytes(bytes), codePage, form);
    return recorder.Events;
  });
}

TEST(JSONReader, ReportsTokensAsWritten) {
  const Case cases[] = {
      // Any white space may stand around the values at the top, as JSON allows.
      {" \t\r\n", "<>"},
      {"\n{ \"a\" :\t[ true,false , null ] , \"a\":{}}\n", "<{a:[?true?false~null];a:{};}>"},
      {R"([-1.5e+3,"a\"b\u00e9\\","0123456789abcdef]",""])", R"(<[#-1.5e+3'a\"b\u00e9\\'0123456789abcdef]']>)"},
      {"true\n", "<?true>"},
      {"12 and the rest", "<#12>"},
      {"{}[] {}", "<{}[]{}>"},
      {"{a:1}", "<{}>"},
      {"[1 2,12abc,1.2.3,e5,]", "<[#1#12#1.2.3#e5]>"},
  };
  for (const auto& [json, events] : cases) EXPECT_EQ(Read(json), events) << json;
}

TEST(JSONReader, RefusesMalformedAndCutOffText) {
  for (const char* json : {"trux", "[/]", "['a']", R"(["\x"])", R"("a" "b")", R"([{"a":1,},{"b":2}])", "[,]"}) {
    EXPECT_EQ(Read(json), "code 2") << json;
  }
  const std::string whole = R"({"a":["b\n\u0041",12,true],"c":{}})";
  for (size_t size = 1; size < whole.size(); ++size) EXPECT_EQ(Read(whole.substr(0, size)), "EQzTextParserEOF") << size;
  // The character named is the one that is there, not the one after it.
  const Case literals[] = {{"[nuxy]", "l\" expected, but \"x"},
                           {R"({"a":tru})", "e\" expected, but \"}"},
                           {R"({"a":trux,"b":1})", "e\" expected, but \"x"}};
  for (const auto& [json, message] : literals) {
    const std::string raised = test::Raised([&] { Recorder().Parse(json); });
    EXPECT_EQ(raised, "EQzJSONParseError: The document is not wellformed!\r\n\"" + message + "\" found!") << json;
  }
}

// A string that the end cuts off never reaches the handler, and a container that it cuts off is never ended.
TEST(JSONReader, SendsNothingThatTheEndCutsOff) {
  const Case cases[] = {
      {R"("abc)", "<!"},         {R"(["abc)", "<[!"},      {R"({"a":"abc)", "<{a:!"},  {R"({"ab)", "<{!"},
      {R"({"a":1)", "<{a:#1;!"}, {R"([1,[2)", "<[#1[#2!"}, {R"({"a":{})", "<{a:{};!"},
  };
  for (const auto& [json, events] : cases) {
    Recorder recorder;
    recorder.OnFatalError = [&](IQzJSONLocator*, std::string_view) { recorder.Events += '!'; };
    EXPECT_THROW(recorder.Parse(json), EQzTextParserEOF) << json;
    EXPECT_EQ(recorder.Events, events) << json;
  }
}

TEST(JSONReader, BoundsNesting) {
  const std::string deepest = std::string(512, '[') + std::string(512, ']');
  EXPECT_EQ(Read(deepest), "<" + deepest + ">");
  EXPECT_EQ(Read("[" + deepest + "]"), "code 2");
  EXPECT_EQ(Read(std::string(100'000, '[')), "code 2");
}

TEST(JSONReader, RecognisesTheEncoding) {
  // Not the UTF-32 that its zeros past the end would suggest.
  EXPECT_EQ(Read("1", cpWindows1252), "<#1>");
  EXPECT_EQ(Read("\"é\"", cpWindows1252), "<'é>");
  EXPECT_EQ(Read("\"\x80\"", cpWindows1252), "<'€>");
  EXPECT_EQ(Read("\"\0\xE9\0\"\0"sv, cpDefault), "<'é>");
  EXPECT_EQ(Read("\xEF\xBB\xBF[]", cpDefault), "<[]>");
  for (const auto wide : {"\0[\0]"sv, "1\0\0\0"sv, "\0\0\0["sv}) EXPECT_EQ(Read(wide, cpDefault), "Exception");
}

// Bytes that are not UTF-8 reach the handler as U+FFFD, as surrogates written in UTF-8 do.
TEST(JSONReader, ReplacesInvalidUTF8) {
  for (const TCodePage codePage : {cpDefault, cpUTF8}) {
    EXPECT_EQ(Read("[\"\xE9\", \"a\xED\xA0\x80\"]", codePage), "<['\uFFFD'a\uFFFD\uFFFD\uFFFD]>");
    EXPECT_EQ(Read("{\"\xC3\":\"\xF0\x9F\x98\"}", codePage), "<{\uFFFD:'\uFFFD;}>");
    // A form's values are escaped for JSON.
    EXPECT_EQ(Read("\xFF=\xC3%C3%A9%80", codePage, true), "<{\uFFFD:'\\uFFFDé\\uFFFD;}>");
  }
  EXPECT_EQ(Read("[\"\xE9\"]", cpWindows1252), "<['é]>");
}

// Whatever the bytes, and in whichever code page they come, the handlers see UTF-8 alone.
TEST(JSONReader, HandsOnlyUTF8ToTheHandlers) {
  struct Checker : TQzJSONParser {
    Checker() {
      OnStartMember = [this](const QzJSONString& name) { Check(name.str()); };
      OnValue = [this](TQzJSONDataType, const QzJSONString& value) { Check(value.str()); };
    }
    void Check(const std::string& text) {
      if (!IsValidUtf8(text)) Invalid.push_back(text);
    }
    std::vector<std::string> Invalid;
  } checker;

  constexpr std::string_view pieces[] = {"{", "}", "[",    "]",    "\"",           ":",        ",",   "=",
                                         "&", "%", "%C3",  "%A9",  "%5B",          "\\",       "\\u", "true",
                                         "1", " ", "\xC3", "\xA9", "\xED\xA0\x80", "\xF0\x9F", "\xFF"};
  std::mt19937 random(1229);
  size_t parses = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (size_t length = random() % 40; bytes.size() < length;) {
      bytes += random() % 4 ? pieces[random() % std::size(pieces)] : std::string(1, static_cast<char>(random()));
    }
    for (const TCodePage codePage : {cpDefault, cpUTF8, cpWindows1252}) {
      for (const bool form : {false, true}) {
        try {
          checker.ParseBuffer(AsBytes(bytes), codePage, form);
          ++parses;
        } catch (const Exception&) {
        }
      }
    }
  }
  EXPECT_EQ(checker.Invalid, std::vector<std::string>());
  EXPECT_GT(parses, 500u);  // Enough of them get far.
}

TEST(JSONReader, TellsTheErrorHandlerWhereEachParseFailed) {
  Recorder recorder;
  TQzJSONReader reader;
  EXPECT_FAILS(reader.Parse("[]"), "code 3");
  reader.SetContentHandler(&recorder);
  EXPECT_FAILS(reader.Parse("[]"), "code 4");
  reader.SetErrorHandler(&recorder);

  EXPECT_THROW(reader.Parse("\"abc"), EQzTextParserEOF);
  EXPECT_THROW(reader.Parse("[1,\r\n /]", "file@"), EQzJSONParseError);
  recorder.OnEndArray = [] { throw std::runtime_error("stop"); };
  EXPECT_THROW(reader.Parse("[]"), std::runtime_error);
  EXPECT_EQ(recorder.Events, "<!-1,-1<[#1!file@2,2<[!1,2");
  EXPECT_EQ(reader.GetLineNr(), -1);
}

// A reader that leaves the check of its handlers to the grammar, which must refuse a missing one, not follow it.
TEST(JSONReader, RefusesAMissingHandlerThatNoCheckCaught) {
  struct Unchecked : TQzJSONReader {
    void CheckHandlers() const override {}
  };
  Unchecked reader;
  EXPECT_FAILS(reader.Parse("[]"), "code 3");
}

TEST(JSONReader, LetsAHandlerHandOverInsideAnEvent) {
  Recorder outer;
  TQzJSONReader reader;
  auto inner = MakeRef<Counted<Recorder>>();
  const auto alive = std::make_shared<int>();
  inner->OnStart = [alive](TObject*) {};
  inner->OnStartObject = [&] { reader.GetParser()->SetMark(tpMark5); };
  inner->OnEndObject = [&] {
    reader.SetContentHandler(&outer);
    EXPECT_EQ(alive.use_count(), 2);
    EXPECT_EQ(reader.GetParser()->Selected(tpMark5, tpNext), R"({"a": 1 })");
  };
  outer.OnEndArray = [&] { EXPECT_EQ(alive.use_count(), 1); };
  reader.SetErrorHandler(&outer);
  reader.SetContentHandler(inner);
  inner.reset();
  reader.Parse(R"([ {"a": 1 }, 2])");
  EXPECT_EQ(outer.Events, "#2>");
}

// The tree builder's own class gets its events straight from the reader, one derived from it through the interface.
struct Interfaced : TQzJSONHandler {
  using TQzJSONHandler::TQzJSONHandler;
};

// The tree builder's events go straight to it, but only for as long as it is the content handler: a caller's node that
// takes in a loaded container may hand the rest to another. The reader alone may hold the builder, which then goes.
template <class TreeBuilder>
void HandOverFromTreeBuilder(bool held) {
  struct Handing : TQzJSONArray {
    std::function<void()> OnInsert;
    void InsertObject(TQzJSONBase* child) override {
      TQzJSONArray::InsertObject(child);
      OnInsert();
    }
  };
  Recorder outer;
  TQzJSONReader reader;
  const auto target = MakeRef<Handing>();
  target->OnInsert = [&] { reader.SetContentHandler(&outer); };
  auto builder = MakeRef<TreeBuilder>(&reader, target.get());
  reader.SetContentHandler(builder);
  reader.SetErrorHandler(&outer);
  if (!held) builder = nullptr;
  reader.Parse("[1, [2]]");
  EXPECT_EQ(outer.Events, "#1[#2]]>");
  EXPECT_EQ(target->GetAsJSON(), "[[]]");
}

TEST(JSONReader, LetsTheTreeBuilderHandOverInsideAnEvent) {
  for (const bool held : {true, false}) {
    HandOverFromTreeBuilder<TQzJSONHandler>(held);
    HandOverFromTreeBuilder<Interfaced>(held);
  }
}

// Loads `json` into one node of a small tree with a builder of that class, and tells what came of it: what was
// raised, where the error handler heard of it, and the whole tree after the builder has gone.
template <class TreeBuilder>
std::string LoadInto(std::string_view json, std::string_view target) {
  struct Noting : TQzObject, IQzJSONErrorHandler {
    void Warning(IQzJSONLocator*, std::string_view) override {}
    void Error(IQzJSONLocator*, std::string_view) override {}
    void FatalError(IQzJSONLocator* locator, std::string_view message) override {
      Notes += Format("!%d,%d %s", locator->GetLineNr(), locator->GetColNr(), message);
      Tree->FatalError(locator, message);
    }
    Ref<TQzJSONHandler> Tree;
    std::string Notes;
  };
  const auto document = TQzJSONDocument::CreateFromJSON(R"({"a":[0],"m":[0],"o":{"x":1,"y":2},"e":{},"s":1})");
  const auto empty = TQzJSONDocument::Create();
  TQzJSONBase* const last = document->FindMember("o")->GetValueObj()->FindMember("y");
  const std::pair<std::string_view, TQzJSONBase*> targets[] = {
      {"empty document", empty.get()},
      {"document", document.get()},
      {"array", document->FindMember("a")->GetValueObj()},
      {"member", document->FindMember("m")},
      {"object", document->FindMember("o")->GetValueObj()},
      {"object without its last member", document->FindMember("o")->GetValueObj()},
      {"empty object", document->FindMember("e")->GetValueObj()},
      {"simple value", document->FindMember("s")->GetValueObj()},
  };
  const auto found = std::find_if(std::begin(targets), std::end(targets), [&](auto& t) { return t.first == target; });
  const Ref<TQzJSONBase> node = found->second;
  if (target == "object without its last member") last->FreeObject();

  TQzJSONReader reader;
  auto builder = MakeRef<TreeBuilder>(&reader, node.get());
  const auto noting = MakeRef<Noting>();
  noting->Tree = builder;
  reader.SetContentHandler(builder);
  reader.SetErrorHandler(noting);
  std::string outcome = "ok";
  try {
    reader.Parse(json);
  } catch (const EQzJSONException& error) {
    outcome = Format("%s %d: %s", error.ClassName(), error.GetCode(), error.GetMessage());
  } catch (const Exception& error) {
    outcome = error.ClassName() + ": " + error.GetMessage();
  }
  reader.SetContentHandler(nullptr);
  noting->Tree = nullptr;
  builder = nullptr;
  return outcome + noting->Notes + " " + (node == document ? "" : node->GetAsJSON() + " in ") + document->GetAsJSON();
}

// Both ways must build the same, fail in the same way and keep the same part of what they built.
TEST(JSONReader, BuildsTheSameTreeWithoutTheHandlerInterface) {
  const char* const texts[] = {
      // Empty, and one or two values at the top.
      "", "  ", "{}", "[]", "[{}]", R"({"a":[]})", "[[],[]]", R"({"":{}})", "{}{}", "[1] [2]", "{} 1", "[] x", "1 2",
      R"("a" "b")", "42", "true", "null\n", R"("a")",
      // Words that differ late, numbers, and what the grammar passes over or refuses.
      "tru", "nul1", "falsey", "[tru]", "[nul1]", "[falsey]", R"({"a":falsey})", "[true,fals]", R"({"a":nul)",
      "[1,-1.5e+3,12abc,1.2.3,e5,]", R"({"a":1 2,"b":-})", R"({a:1,"b":2})", R"({"a":1,})", "[/]", "['a']",
      // Bytes that are not UTF-8, and escapes that are wrong or stand for more than one byte.
      "\"\xE9\"", "[\"\xE9\", \"a\xED\xA0\x80\"]", "{\"\xC3\":\"\xF0\x9F\x98\"}", R"(["\x"])", R"(["\u12g4"])",
      R"({"\u0041":"\u00e9\ud83d\ude00"})"};
  std::vector<std::string> inputs(std::begin(texts), std::end(texts));
  for (const size_t depth : {512, 513}) inputs.push_back(std::string(depth, '[') + std::string(depth, ']'));
  inputs.push_back(std::string(600, '['));
  for (const size_t depth : {511, 512}) {
    std::string deep;
    for (size_t i = 0; i < depth; ++i) deep += R"({"a":)";
    inputs.push_back(deep + "1" + std::string(depth, '}'));
  }
  // An escape at every place in names and values of the lengths that are searched a word at a time.
  for (const std::string_view escape : {R"(\n)", R"(\u00e9)", R"(\")", R"(\q)"}) {
    for (size_t size = 0; size <= 16; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        const std::string text = std::string("abcdefghijklmnop").substr(0, size).insert(at, escape);
        inputs.push_back(R"({")" + text + R"(":[")" + text + R"("]})");
      }
    }
  }
  // Each text that ends early, inside every kind of thing.
  const std::string whole = R"({"a":[1,"b\n\u0041",{"c":true,"d":null},[],{}],"e":{"f":"g"},"h":-2.5})";
  for (size_t size = 1; size <= whole.size(); ++size) {
    inputs.push_back(whole.substr(0, size));
    inputs.push_back("[" + whole.substr(0, size));
  }
  for (const std::string_view target : {"empty document", "document", "array", "member", "object",
                                        "object without its last member", "empty object", "simple value"}) {
    for (const std::string& json : inputs) {
      EXPECT_EQ(LoadInto<TQzJSONHandler>(json, target), LoadInto<Interfaced>(json, target)) << json << " " << target;
    }
  }
  // Not two ways of going wrong alike.
  EXPECT_EQ(LoadInto<TQzJSONHandler>(R"({"x":[1,{"y":tru}]})", "document"),
            "EQzJSONParseError 2: The document is not wellformed!\r\n\"e\" expected, but \"}\" found!"
            "!1,17 The document is not wellformed!\r\n\"e\" expected, but \"}\" found!"
            R"( {"x": [1, {"y": null}]})");
}

TEST(FormReader, ReportsPairsAsABalancedObject) {
  const Case cases[] = {
      {"a=1&b=x+y%21&", "a:'1;b:'x y!;"},
      {"a[x]=1&a[y]=2&b=3", "a:{x:'1;y:'2;}b:'3;"},
      // Percent-encoding ignores case; and below, an array is opened whatever its first index.
      {"a%5B0%5d%5bx%5D=1&a[0][y]=2&a[1][x]=3", "a:[{x:'1;y:'2;}{x:'3;}]"},
      {"a[]=1&a[]=2&b[3]=3&b[4]=4", "a:['1'2]b:['3'4]"},
      {"a[0][0]=1&a[1][0]=2", "a:[['1]['2]]"},
      {"a[b][x]=1&a[c]=2&a[3]=3", "a:{b:{x:'1;}c:'2;3:'3;}"},
      {"a[0]=1&a[x]=2&a=3", "a:['1]a:{x:'2;}a:'3;"},
      // As browsers mean them, "+" is a blank and "&" ends a name.
      {"flag&&x+%22y=", "flag:';x \"y:';"},
      // A cache buster is skipped alone, so that nothing after it is lost.
      {"_=0&a=1&_=123&b=2&_x", "_:'0;a:'1;b:'2;"},
      {"_123", ""},
      // Like an empty document.
      {"", ""},
      {"&&", ""},
      // Encoded control characters are the sender's text; raw line breaks are no part of it.
      {"a=%C3%A9%0A%E2%82%AC\r\n/", "a:'é\\n\\u20AC\\/;"},
      {"a=%00%01%09%1F%7F", "a:'\\u0000\\u0001\\t\\u001F\x7F;"},
      {R"(a={"b":"/"})", R"(a:'{"b":"/"};)"},
  };
  for (const auto& [body, events] : cases) EXPECT_EQ(Read(body, cpUTF8, true), "<{" + events + "}>") << body;
}

TEST(FormReader, RefusesBrokenBodies) {
  std::string deep = "a";
  for (int i = 0; i < 512; ++i) deep += "[]";
  const Case cases[] = {{"a=%4", "EQzTextParserEOF"}, {"a=%4g", "EConvertError"}, {deep + "=1", "code 2"}};
  for (const auto& [body, failure] : cases) EXPECT_EQ(Read(body, cpUTF8, true), failure) << body;

  // A body that ends too early has no place to name, as with the JSON reader; any other failure has one.
  Recorder located;
  EXPECT_THROW(located.ParseBuffer(AsBytes("a=%4"), cpUTF8, true), EQzTextParserEOF);
  EXPECT_THROW(located.ParseBuffer(AsBytes("a=1&\nb=%4g"), cpUTF8, true), EConvertError);
  EXPECT_EQ(located.Events, "<{a:!-1,-1<{a:'1;\nb:!2,6");

  Recorder recorder;
  TQzFormURLEncodedJSONReader reader;
  reader.SetContentHandler(&recorder);
  EXPECT_RAISES(reader.Parse("a=%C3x"), "Exception: Invalid UTF8 Encoding detected");
  const Case brackets[] = {{"a[b]cde=1", "cde"}, {"a=1&b", ""}, {"a=1&b[c]", ""}, {"a", ""}};
  for (const auto& [body, found] : brackets) {
    EXPECT_RAISES(
        reader.Parse(body),
        Format(R"(Exception: The parser expected to read a "[" character, but "%s", was read instead!)", found));
  }
}

}  // namespace
}  // namespace qz
