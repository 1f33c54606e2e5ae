#include <random>

#include "Outcome.h"
#include "Platform/rtl/Text.h"
#include "xml/json/Array.h"
#include "xml/json/FormReader.h"
#include "xml/json/Handler.h"
#include "xml/json/Parser.h"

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

// The tree builder's events go straight to it, but only for as long as it is the content handler.
TEST(JSONReader, LetsTheTreeBuilderHandOverInsideAnEvent) {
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
  const auto builder = MakeRef<TQzJSONHandler>(&reader, target.get());
  reader.SetContentHandler(builder);
  reader.SetErrorHandler(&outer);
  reader.Parse("[1, [2]]");
  EXPECT_EQ(outer.Events, "#1[#2]]>");
  EXPECT_EQ(target->GetAsJSON(), "[[]]");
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
      {"a=%C3%A9%0A%E2%82%AC\r\n/", "a:'é\\u20AC\\/;"},
      {R"(a={"b":"/"})", R"(a:'{"b":"/"};)"},
  };
  for (const auto& [body, events] : cases) EXPECT_EQ(Read(body, cpUTF8, true), "<{" + events + "}>") << body;
}

TEST(FormReader, RefusesBrokenBodies) {
  std::string deep = "a";
  for (int i = 0; i < 512; ++i) deep += "[]";
  const Case cases[] = {{"a=%4", "EQzTextParserEOF"}, {"a=%4g", "EConvertError"}, {deep + "=1", "code 2"}};
  for (const auto& [body, failure] : cases) EXPECT_EQ(Read(body, cpUTF8, true), failure) << body;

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
