#include "Recorder.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

struct FragmentReader : TQzSAXXMLReader {
  FragmentReader() { SetSingleRoot(false); }
};

TEST(XMLReader, ReportsEventsRawAndInOrder) {
  for (const auto& [text, expected] : std::initializer_list<Case>{
           {"<p:a xmlns:p='u'>x&amp;y</p:a>", "+p:u <{u}p:a=a @xmlns:p=p(u) text(x&amp;y) {u}p:a=a> -p"},
           {"<?xml version='1.0' ?>junk< <a/>\n<!--c--> <?p?>\n", "?xml(version='1.0' ) <a a> comment(c) ?p()"},
           {"<a> <b/> x\r\n</a>", "<a blank( ) <b b> text( x\r\n) a>"},
           {"<a\n><b\t/></a\r\n>", "<a <b b> a>"},
           {"<a><!----><![CDATA[]]>x!<?p\tq?r?>y?<![CDATA[]]]]></a>",
            "<a comment() [ text() ] text(x!) ?p(q?r) text(y?) [ text(]]) ] a>"},
           {"<a b = 'x\"<'c=\"\" b='2'/>", "<a @b(x\"<) @c() @b(2) a>"},
           {"<a:b:c></z>", "<a:b:c=b:c z>"},
           {"<\xC3\xA9/>", "<\xC3\xA9 \xC3\xA9>"},
           {"<!DOCTYPE\na [<!ENTITY e '>\"'><!-- it's > --><?p '?>]><a>&e;</a>", "dtd /dtd <a text(&e;) a>"},
           // Prefixes ignore case, may be declared after their use, and the default namespace covers attributes.
           {"<a Q:x='1' y='2' xmlns:q='u' xmlns='d'/>",
            "+q:u +:d <{d}a @{u}Q:x=x(1) @{d}y(2) @xmlns:q=q(u) @xmlns(d) {d}a> - -q"},
           {"<a xmlns='1'><b xmlns='2'/><c/></a>",
            "+:1 <{1}a @xmlns(1) +:2 <{2}b @xmlns(2) {2}b> - <{1}c {1}c> {1}a> -"},
       }) {
    EXPECT_EQ(Read(TQzSAXXMLReader(), text), expected) << text;
  }
}

TEST(XMLReader, RefusesWhatItCannotRead) {
  for (const auto& [text, expected] : std::initializer_list<Case>{
           {"", "code 2"},
           {"<?xml?><!--c-->", "code 2"},
           {"<a></a x>", "code 2"},
           {"<:a/>", "code 3"},
           {"<a:1/>", "code 3"},
           {"<!doctype a><a/>", "code 5"},
           {"<a><!ELEMENT b></a>", "code 6"},
           {"<a b>", "code 7"},
           {"<a b=1>", "code 7"},
           {"<a<b/>", "code 8"},
           {"</a>", "code 8"},
           {"<a/><b/>", "code 9"},
           {"<a/>text", "code 12"},
           {"<a><b/>", "EOF"},
       }) {
    EXPECT_EQ(Read(TQzSAXXMLReader(), text), expected) << text;
  }
}

TEST(XMLReader, EveryTruncationIsAnEndOfInput) {
  const std::string_view whole = "<a x:y = 'z'><b/><!--c--><?p d?>t<![CDATA[e]]><p:q /></a >";
  for (size_t size = 1; size < whole.size(); ++size) {
    EXPECT_EQ(Read(TQzSAXXMLReader(), whole.substr(0, size)), "EOF") << size;
    EXPECT_EQ(Read(FragmentReader(), whole.substr(0, size)), "EOF") << size;
  }
  EXPECT_EQ(Read(TQzSAXXMLReader(), "<!DOCTYPE a ["), "EOF");
}

TEST(XMLReader, ReadsFragmentsOfAnyLength) {
  EXPECT_EQ(Read(FragmentReader(), "<a/> x <b/>y"), "<a a> text(x ) <b b> text(y) blank()");
  EXPECT_EQ(Read(FragmentReader(), "<a/></b>"), "code 8");
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "<a/>";
  EXPECT_EQ(Read(FragmentReader(), many).size(), 100000u * 6 - 1);
}

TEST(XMLReader, FindsTheEncoding) {
  const auto text = [](std::string_view bytes, TCodePage codePage = cpDefault) {
    const std::string events = Read(TQzSAXXMLReader(), bytes, codePage);
    return events.substr(events.rfind('(') + 1, 2);
  };
  EXPECT_EQ(text("<?xml encoding = 'ISO-8859-1'?><a>\xE9</a>"), "é");
  EXPECT_EQ(text("<?xml encoding='bogus'?><a>\xE9</a>", cpWindows1252), "é");
  EXPECT_EQ(text("\xEF\xBB\xBF<?xml encoding='ISO-8859-1'?><a>é</a>"), "é");
  EXPECT_EQ(text("<?xml encoding='ISO-8859-1?><a>é</a>"), "é");
  EXPECT_EQ(text("<?xml encoding='UTF-16'?><a>é</a>"), "é");
  EXPECT_EQ(text(EncodeText("<a>é</a>", cpUTF16)), "é");
  EXPECT_EQ(text(EncodeText("\uFEFF<a>é</a>", cpUTF16BE)), "é");
  EXPECT_THROW(text("<?xml encoding='bogus'?><a/>"), EEncodingError);
}

TEST(XMLReader, LocatesFailuresAndStartsAfresh) {
  Recorder recorder;
  TQzSAXXMLReader reader;
  EXPECT_RAISES(reader.Parse("<a/>"), "EQzXMLParseError: No contenthandler has been assigned!");
  reader.SetContentHandler(&recorder);
  EXPECT_RAISES(reader.Parse("<a/>"), "EQzXMLParseError: No errorhandler has been assigned!");
  recorder.Listen(reader);

  EXPECT_THROW(reader.Parse("<a xmlns='u'>\n <b>text\nmore"), EQzTextParserEOF);
  EXPECT_TRUE(recorder.Failure.starts_with("2:5 ")) << recorder.Failure;
  EXPECT_EQ(reader.GetLineNr(), 2);

  recorder.Events.clear();
  EXPECT_THROW(reader.Parse("<a>\n<bb<"), EQzXMLParseError);
  EXPECT_EQ(recorder.Events, "<a blank(\n)");
  EXPECT_EQ(recorder.Failure,
            "2:4 The document is not wellformed!\r\nAn element was not closed correctly (Row: 2, Col: 1).");
  EXPECT_EQ(reader.GetLineNr(), -1);
}

TEST(XMLReader, AHandlerMayReplaceItself) {
  struct Relay : Recorder {
    TQzSAXReader* Reader;
    Recorder* Successor;
    void Characters(std::string_view) override {
      Reader->SetContentHandler(Successor);
      Successor->Add(Events);  // The reader held the only reference.
    }
  };
  Recorder successor;
  TQzSAXXMLReader reader;
  successor.Listen(reader);
  auto relay = MakeRef<Relay>();
  relay->Reader = &reader;
  relay->Successor = &successor;
  reader.SetContentHandler(std::exchange(relay, nullptr));
  reader.Parse("<a>x<b/></a>");
  EXPECT_EQ(successor.Events, "<a <b b> a>");
}

TEST(SAXAttributes, LooksUpIgnoringCase) {
  TQzSAXXMAttributes attributes;
  for (int i = 0; i < 20; ++i) attributes.Add(Format("a%d", i), Format("p:a%d", i), "u", Format("%d", i));
  EXPECT_EQ(attributes.GetAttribute(19)->Prev->Prev->Next->Value, "18");
  EXPECT_EQ(attributes.GetIndex("P:A3"), 3);
  EXPECT_EQ(attributes.GetIndex("v", "a3"), -1);
  EXPECT_EQ(attributes.GetValue("*", "A4"), "4");
  EXPECT_RAISES(attributes.GetType("*", "a4"), "EQzXMLParseError: List index (*-a4) out of bounds!");
  EXPECT_RAISES(attributes.GetValue("x"), "EQzXMLParseError: List index (x) out of bounds!");
  EXPECT_RAISES(attributes.GetLocalName(-1), "EQzXMLParseError: List index (-1) out of bounds!");
}

}  // namespace
}  // namespace qz::test
