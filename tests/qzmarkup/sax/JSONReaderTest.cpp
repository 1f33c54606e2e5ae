/*
 * Checks the reader that presents JSON as XML events, and the parser that picks a reader by the
 * content. The first tests compare the event text made by Read in Recorder.h. The last one logs
 * the parser's own callbacks instead, since it concerns which of them fire and when.
 */
#include "Recorder.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

TEST(SAXJSONReader, MapsJSONOntoElements) {
  // A value keeps its escapes, and a name that XML would not allow is repaired, so "1 a" becomes
  // _1_a. A complete but bad text gives code 2, one that stops early gives EOF.
  for (const auto& [text, expected] : std::initializer_list<Case>{
           {R"({"a": 1.5})", "<object <a @{XMLSchema}xsd:type=type(decimal) text(1.5) a> object>"},
           {R"(["a\nb"])", R"(<array <array @{XMLSchema}xsd:type=type(string) text(a\nb) array> array>)"},
           {R"({"x": null})", "<object <x @{XMLSchema-instance}xsi:nil=nil(true) text(null) x> object>"},
           {R"({"l": [[], {},]})", "<object <lArray <lArray lArray> <l l> lArray> object>"},
           {R"({"1 a": {}, "": {}, "é:": {}})", "<object <_1_a _1_a> <_ _> <é_ é_> object>"},
           {R"(x {"a": {}}, {"b": {}})", "<object <a a> <b b> object>"},
           {"1", "code 2"},
           {"[tru]", "code 2"},
           {"{} x", "code 2"},
           {R"({"a": [1)", "EOF"},
           {R"({"a": 1,)", "EOF"},
           {"{", "EOF"},
       }) {
    EXPECT_EQ(Read(TQzSAXJSONReader(), text), expected) << text;
  }
}

TEST(SAXJSONReader, RefusesHostileInput) {
  EXPECT_EQ(Read(TQzSAXJSONReader(), std::string(100000, '[')), "code 2");
  EXPECT_EQ(Read(TQzSAXJSONReader(), "{\"" + std::string(2000, 'n') + "\": [1, 2]}"), "code 2");
}

TEST(SAXParser, ChoosesTheReaderAndFiresItsEvents) {
  std::string log;
  TQzSAXParser parser;
  // Assigning rather than appending clears the log, so each parse starts from "(".
  parser.OnStart = [&](TObject*) { log = "("; };
  parser.OnStartElement = [&](TObject*, auto, auto localName, auto, auto&) { log += localName; };
  parser.OnComment = [&](TObject*, auto text) { log += text; };
  parser.OnFatalError = [&](IQzSAXLocator*, auto) { log += "!"; };
  parser.OnFinished = [&](TObject*) { log += ")"; };

  // The byte order mark and blanks are passed over before the first character decides: "<" means
  // XML, "[" below means JSON.
  parser.Parse("\uFEFF\n <a><!--+--><b/></a>");
  EXPECT_EQ(log, "(a+b)");
  parser.Parse(ByteString(EncodeText(" \t[]", cpUTF16)), cpUTF16);
  EXPECT_EQ(log, "(array)");

  const ScratchFolder folder;
  WriteFile(folder / "wide.xml", EncodeText("\uFEFF <é/>", cpUTF16));
  parser.ParseFile(folder / "wide.xml");
  EXPECT_EQ(log, "(é)");

  EXPECT_THROW(parser.Parse(""), EQzException);
  // The start was reported before the failure, and the finish is not reported after it.
  EXPECT_EQ(log, "(!");
}

}  // namespace
}  // namespace qz::test
