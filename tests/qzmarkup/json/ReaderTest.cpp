#include "Outcome.h"
#include "xml/json/FormReader.h"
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
  EXPECT_RAISES(Recorder().Parse("[nuxy]"),
                "EQzJSONParseError: The document is not wellformed!\r\n\"l\" expected, but \"y\" found!");
}

TEST(JSONReader, BoundsNesting) {
  const std::string deepest = std::string(512, '[') + std::string(512, ']');
  EXPECT_EQ(Read(deepest), "<" + deepest + ">");
  EXPECT_EQ(Read("[" + deepest + "]"), "code 2");
  EXPECT_EQ(Read(std::string(100'000, '[')), "code 2");
}

TEST(JSONReader, RecognisesTheEncoding) {
  EXPECT_EQ(Read("1", cpWindows1252), "<#1>");
  EXPECT_EQ(Read("\"é\"", cpWindows1252), "<'é>");
  EXPECT_EQ(Read("\"\x80\"", cpWindows1252), "<'€>");
  EXPECT_EQ(Read("\"\0\xE9\0\"\0"sv, cpDefault), "<'é>");
  EXPECT_EQ(Read("\xEF\xBB\xBF[]", cpDefault), "<[]>");
  for (const auto wide : {"\0[\0]"sv, "1\0\0\0"sv, "\0\0\0["sv}) EXPECT_EQ(Read(wide, cpDefault), "Exception");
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

TEST(FormReader, ReportsPairsAsABalancedObject) {
  const Case cases[] = {
      {"a=1&b=x+y%21&", "a:'1;b:'x y!;"},
      {"a[x]=1&a[y]=2&b=3", "a:{x:'1;y:'2;}b:'3;"},
      {"a%5B0%5d%5bx%5D=1&a[0][y]=2&a[1][x]=3", "a:[{x:'1;y:'2;}{x:'3;}]"},
      {"a[]=1&a[]=2&b[3]=3&b[4]=4", "a:['1'2]b:['3'4]"},
      {"a[0][0]=1&a[1][0]=2", "a:[['1]['2]]"},
      {"a[b][x]=1&a[c]=2&a[3]=3", "a:{b:{x:'1;}c:'2;3:'3;}"},
      {"a[0]=1&a[x]=2&a=3", "a:['1]a:{x:'2;}a:'3;"},
      {"flag&&x+%22y=", "flag:';x \"y:';"},
      {"_=0&a=1&_=123&b=2&_x", "_:'0;a:'1;b:'2;"},
      {"_123", ""},
      {"a=%C3%A9%0A%E2%82%AC\r\n/", "a:'é\\u20AC\\/;"},
      {R"(a={"b":"/"})", R"(a:'{"b":"/"};)"},
  };
  for (const auto& [body, events] : cases) EXPECT_EQ(Read(body, cpUTF8, true), "<{" + events + "}>") << body;
}

TEST(FormReader, RefusesBrokenBodies) {
  std::string deep = "a";
  for (int i = 0; i < 512; ++i) deep += "[]";
  const Case cases[] = {{"", "EQzTextParserEOF"},
                        {"a=1&b", "EQzTextParserEOF"},
                        {"a=%4", "EQzTextParserEOF"},
                        {"a=%4g", "EConvertError"},
                        {deep + "=1", "code 2"}};
  for (const auto& [body, failure] : cases) EXPECT_EQ(Read(body, cpUTF8, true), failure) << body;

  Recorder recorder;
  TQzFormURLEncodedJSONReader reader;
  reader.SetContentHandler(&recorder);
  EXPECT_RAISES(reader.Parse("a=%C3x"), "Exception: Invalid UTF8 Encoding detected");
  EXPECT_RAISES(reader.Parse("a[b]cde=1"),
                R"(Exception: The parser expected to read a "[" character, but "cde", was read instead!)");
}

}  // namespace
}  // namespace qz
