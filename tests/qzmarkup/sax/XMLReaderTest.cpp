#include <random>
#include <tuple>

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
           // Any blank may follow a name; were only spaces passed over, these would raise code 7.
           {"<a\n><b\t/></a\r\n>", "<a <b b> a>"},
           // An instruction's data runs to "?>", so that a "?" inside it is kept.
           {"<a><!----><![CDATA[]]>x!<?p\tq?r?>y?<![CDATA[]]]]></a>",
            "<a comment() [ text() ] text(x!) ?p(q?r) text(y?) [ text(]]) ] a>"},
           {"<a b = 'x\"<'c=\"\" b='2'/>", "<a @b(x\"<) @c() @b(2) a>"},
           {"<a:b:c></z>", "<a:b:c=b:c z>"},
           // A name's prefix ends at its first ":", also where the name and its "=" take more than sixteen bytes.
           {"<a p::q:r ='1' :s='2' t:='3' a-prefix-of-many-bytes:n='4'/>",
            "<a @p::q:r=q:r(1) @:s=s(2) @t:=(3) @a-prefix-of-many-bytes:n=n(4) a>"},
           // An end tag is named as written, also where it only starts like the open element's name.
           {"<ab><a></ab></a>", "<ab <a ab> a>"},
           {"abc<a b='1'c='2'/>", "<a @b(1) @c(2) a>"},
           {"<a>  </a><!--c--><?p d?> \n", "<a blank(  ) a> comment(c) ?p(d)"},
           {"<a> x <![CDATA[]]></a>", "<a text( x ) [ text() ] a>"},
           {"<\xC3\xA9/>", "<\xC3\xA9 \xC3\xA9>"},
           {"<!DOCTYPE\na [<!ENTITY e '>\"'><!-- it's > --><?p '?>]><a>&e;</a>", "dtd /dtd <a text(&e;) a>"},
           // Counting brackets alone would end this one early, and leave the next one open to the end.
           {"<!DOCTYPE a [<!ATTLIST a t CDATA '>'><!--c-->]><a/>", "dtd /dtd <a a>"},
           {"<!DOCTYPE a [<!ENTITY e '<'>]><a/>", "dtd /dtd <a a>"},
           // Prefixes ignore case, and the default namespace covers attributes. A declaration covers the element's own
           // attributes, also those before it, as XML has it.
           {"<a Q:x='1' y='2' xmlns:q='u' xmlns='d'/>",
            "+q:u +:d <{d}a @{u}Q:x=x(1) @{d}y(2) @xmlns:q=q(u) @xmlns(d) {d}a> - -q"},
           {"<a xmlns='1'><b xmlns='2'/><c/></a>",
            "+:1 <{1}a @xmlns(1) +:2 <{2}b @xmlns(2) {2}b> - <{1}c {1}c> {1}a> -"},
           // A prefix means what its innermost declaration says, and nothing once that ends.
           {"<a><p:b xmlns:p='1'><p:c xmlns:p='2'><P:d/></p:c><p:e/></p:b><p:f/></a>",
            "<a +p:1 <{1}p:b=b @xmlns:p=p(1) +p:2 <{2}p:c=c @xmlns:p=p(2) <{2}P:d=d {2}P:d=d> {2}p:c=c> -p <{1}p:e=e "
            "{1}p:e=e> {1}p:b=b> -p <p:f=f p:f=f> a>"},
       }) {
    EXPECT_EQ(Read(TQzSAXXMLReader(), text), expected) << text;
    // Where sixteen bytes are left, the reader scans them at once; trailing blanks change no event.
    EXPECT_EQ(Read(TQzSAXXMLReader(), std::string(text) + std::string(40, ' ')), expected) << text;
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
           // The tag ends where a name ends, whatever quote follows.
           {"<a b>'1'/>", "code 7"},
           {"<a p:b<'1'/>", "code 7"},
           {"<a<b/>", "code 8"},
           // An end tag needs an open element, or the handler would be told of an element it never saw start.
           {"</a>", "code 8"},
           {"<a/><b/>", "code 9"},
           {"<a/>text", "code 12"},
           // Ending inside open elements is an error, not a quiet end of the document.
           {"<a><b/>", "EOF"},
       }) {
    EXPECT_EQ(Read(TQzSAXXMLReader(), text), expected) << text;
    EXPECT_EQ(Read(TQzSAXXMLReader(), std::string(text) + std::string(40, ' ')), expected) << text;
  }
}

// An end tag is compared with its start tag's name several bytes at a time: a difference anywhere must tell.
TEST(XMLReader, TellsEveryEndTagFromItsStartTag) {
  for (size_t size = 1; size <= 24; ++size) {
    const std::string name(size, 'n');
    for (const std::string_view after : {"", "                "}) {
      EXPECT_EQ(Read(TQzSAXXMLReader(), Format("<%s></%s>%s", name, name, after)), Format("<%s %s>", name, name));
      for (size_t at = 0; at < size; ++at) {
        std::string other = name;
        other[at] = 'o';
        EXPECT_EQ(Read(TQzSAXXMLReader(), Format("<%s></%s>%s", name, other, after)), Format("<%s %s>", name, other))
            << size << ' ' << at;
      }
    }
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

TEST(XMLReader, FollowsTheDeclarationOnlyWhereItCanBeRead) {
  const auto codePage = [](std::string_view bytes, TCodePage given = cpDefault) {
    return TQzXMLParser(AsBytes(bytes), given).GetContentCodePage();
  };
  for (const auto& [text, expected] : std::initializer_list<std::pair<std::string_view, TCodePage>>{
           {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", cpLatin1},
           {"<?xml version='1.0' encoding='ISO-8859-1'?><a/>", cpLatin1},
           {"<?xml version='1.0'?><a/>", cpUTF8},
           {"<a/>", cpUTF8},
           {"<?XML encoding='ISO-8859-1'?><a/>", cpUTF8},
           {"<?xml\tencoding='ISO-8859-1'?><a/>", cpUTF8},
           {"<?xml encoding='ISO-8859-1?><a/>", cpUTF8},
           // A text whose declaration could be read byte by byte is not in UTF-16, whatever it says.
           {"<?xml encoding='UTF-16'?><a/>", cpUTF8},
       }) {
    EXPECT_EQ(codePage(text), expected) << text;
  }
  EXPECT_EQ(codePage("<?xml encoding='ISO-8859-1'?><a/>", cpWindows1252), cpWindows1252);
  EXPECT_EQ(codePage("\xEF\xBB\xBF<?xml encoding='ISO-8859-1'?><a/>"), cpUTF8);
  // A value of one character has no quotes to strip and is used as it stands.
  EXPECT_THROW(codePage("<?xml version='1.0' encoding=?><a/>"), EEncodingError);
}

TEST(XMLParser, TellsNameCharacters) {
  for (const auto& [c, start, other] : std::initializer_list<std::tuple<char32_t, bool, bool>>{
           {'a', true, true},
           {'_', true, true},
           {0xC0, true, true},
           {0xFFFD, true, true},
           {'-', false, true},
           {'.', false, true},
           {'7', false, true},
           {0xB7, false, true},
           {0x300, false, true},
           {':', false, false},
           {' ', false, false},
           {0xD800, false, false},
           {0xDFFF, false, false},
           {0x10000, false, false},
           {0xD7, false, false},
       }) {
    EXPECT_EQ(IsValidNameStartChar(c), start) << int(c);
    EXPECT_EQ(IsValidNameChar(c), other) << int(c);
  }
  EXPECT_EQ(Read(TQzSAXXMLReader(), "<:a/>"), "code 3");
  EXPECT_EQ(Read(TQzSAXXMLReader(), "<1/>"), "code 3");

  Recorder recorder;
  TQzSAXXMLReader reader;
  recorder.Listen(reader);
  EXPECT_RAISES(reader.Parse("<:a/>"),
                "EQzXMLParseError: The current character \":\" is only a valid NameStartChar "
                "when NameSpaces are not supported!");
  EXPECT_RAISES(reader.Parse("<a:1/>"), "EQzXMLParseError: The current character \"1\" is not a valid NameStartChar!");
}

// Text that is said to be UTF-8 is taken on trust by nothing: each bad sequence becomes U+FFFD, as a high byte under
// a US-ASCII declaration does.
TEST(XMLReader, ReplacesWhatIsNotUTF8) {
  constexpr std::string_view bad = "\xEF\xBF\xBD";
  for (const TCodePage codePage : {cpDefault, cpUTF8}) {
    for (const auto& [text, expected] : std::initializer_list<std::pair<std::string, std::string>>{
             {"<a>caf\xE9</a>", Format("<a text(caf%s) a>", bad)},
             {"<\xC2z/>", Format("<%sz %sz>", bad, bad)},
             {"<a b='\xFF'>\xED\xA0\x80</a>", Format("<a @b(%s) text(%s%s%s) a>", bad, bad, bad, bad)},
         }) {
      EXPECT_EQ(Read(TQzSAXXMLReader(), text, codePage), expected) << text;
    }
  }
  EXPECT_EQ(Read(TQzSAXXMLReader(), "<?xml version='1.0' encoding='US-ASCII'?><a>\xC3\xA9</a>", cpDefault),
            Format("?xml(version='1.0' encoding='US-ASCII') <a text(%s%s) a>", bad, bad));
}

TEST(XMLReader, NoHandlerSeesInvalidUTF8) {
  struct Checker : Recorder {
    void Add(std::string_view text) {
      if (!IsValidUtf8(text)) Events = "invalid";
    }
    void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                      const IQzSAXAttributes& attributes) override {
      Add(uri), Add(localName), Add(qName);
      for (auto* a = attributes.FirstAttribute(); a; a = a->Next) Add(a->LocalName), Add(a->QName), Add(a->Value);
    }
    void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override {
      Add(uri), Add(localName), Add(qName);
    }
    void StartPrefixMapping(std::string_view prefix, std::string_view uri) override { Add(prefix), Add(uri); }
    void EndPrefixMapping(std::string_view prefix) override { Add(prefix); }
    void Characters(std::string_view text) override { Add(text); }
    void IgnorableWhitespace(std::string_view text) override { Add(text); }
    void ProcessingInstruction(std::string_view target, std::string_view data) override { Add(target), Add(data); }
    void Comment(std::string_view text) override { Add(text); }
    void FatalError(IQzSAXLocator*, std::string_view message) override { Add(message); }
  };

  // Markup, so that the reader gets far, among bytes of every kind.
  constexpr std::string_view pieces[] = {
      "<a",   "<p:b",     " x='", "'",    ">",         "</a>",         "/>",
      "<!--", "-->",      "<?p ", "?>",   "<![CDATA[", "]]>",          " xmlns:p='u'",
      "=",    "\xC3\xA9", "\xC2", "\xE9", "\xFF",      "\xED\xA0\x80", "\xF4\x90\x80\x80",
      "\x80"};
  std::mt19937 random(2026);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int count = random() % 24; count > 0; --count) {
      text += random() % 4 ? std::string(pieces[random() % std::size(pieces)]) : std::string(1, char(random()));
    }
    for (const TCodePage codePage : {cpDefault, cpUTF8, cpWindows1252}) {
      const auto checker = MakeRef<Checker>();
      TQzSAXXMLReader reader;
      checker->Listen(reader);
      try {
        reader.ParseBuffer(AsBytes(text), codePage);
      } catch (const Exception&) {
      }
      ASSERT_NE(checker->Events, "invalid") << testing::PrintToString(text) << " in " << int(codePage);
    }
  }
}

TEST(XMLReader, ReportsEveryFailureAfterTheHandlerChecks) {
  TQzSAXXMLReader reader;
  // The encoding is decided first, without a word to any handler.
  const std::string_view unknown = "<?xml version='1.0' encoding='bogus'?><a/>";
  EXPECT_THROW(reader.ParseBuffer(AsBytes(unknown)), EEncodingError);
  const auto recorder = MakeRef<Recorder>();
  recorder->Listen(reader);
  EXPECT_THROW(reader.ParseBuffer(AsBytes(unknown)), EEncodingError);
  EXPECT_EQ(recorder->Events + recorder->Failure, "");

  struct Failing : Recorder {
    void Characters(std::string_view) override { throw EQzException("handler failed"); }
  };
  const auto failing = MakeRef<Failing>();
  failing->Listen(reader);
  EXPECT_RAISES(reader.Parse("<a>\n x</a>"), "EQzException: handler failed");
  EXPECT_EQ(failing->Failure, "2:3 handler failed");

  std::string log;
  TQzSAXParser parser;
  parser.OnFatalError = [&](IQzSAXLocator*, std::string_view message) { log += message; };
  parser.OnFinished = [&](TObject*) { log += "finished"; };
  for (const std::string_view text : {"<a>", "<a b>", "<a/><b/>", "{\"a\": tru}"}) {
    log.clear();
    EXPECT_THROW(parser.Parse(text), Exception) << text;
    EXPECT_FALSE(log.empty() || log.ends_with("finished")) << text;
  }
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

  // The declarations of a parse that failed inside open elements are not in scope in the next.
  recorder.Events.clear();
  EXPECT_THROW(reader.Parse("<p:a xmlns:p='urn:p'><b>"), EQzTextParserEOF);
  recorder.Events.clear();
  reader.Parse("<p:c/>");
  EXPECT_EQ(recorder.Events, "<p:c=c p:c=c>");

  recorder.Events.clear();
  EXPECT_THROW(reader.Parse("<a>\n<bb<"), EQzXMLParseError);
  EXPECT_EQ(recorder.Events, "<a blank(\n)");
  EXPECT_EQ(recorder.Failure,
            "2:4 The document is not wellformed!\r\nAn element was not closed correctly (Row: 2, Col: 1).");
  EXPECT_EQ(reader.GetLineNr(), -1);
}

// Tags are scanned apart from the text parser, which must stand where the fault is when the error handler asks.
TEST(XMLReader, LocatesAFailureInATagWhereItStands) {
  const std::string missing = "The document is not wellformed!\r\nMissing attribute value.";
  for (const auto& [text, expected] : std::initializer_list<std::pair<std::string_view, std::string>>{
           {"<a\n b='1'\n c>", "3:3 " + missing},
           {"<a b='1'c=\n2>", "2:2 " + missing},
           {"<a\n\n  b\n=\n\"1\"\n<", "6:1 " + missing},
           {"<a>\n<:b/>",
            "2:2 The current character \":\" is only a valid NameStartChar when NameSpaces are not supported!"},
           {"<a>\n<p:1/>", "2:4 The current character \"1\" is not a valid NameStartChar!"},
           {"<a></a\n x>", "2:2 The document is not wellformed!\r\n\">\" expected, but \"x\" found!"},
           {"<a>\n  <b c='1", "2:3 Unexpected end of the text!"},
       }) {
    for (const std::string& padded : {std::string(text), std::string(text) + std::string(20, ' ')}) {
      Recorder recorder;
      TQzSAXXMLReader reader;
      recorder.Listen(reader);
      EXPECT_THROW(reader.Parse(padded), Exception) << text;
      EXPECT_EQ(recorder.Failure, expected) << text;
    }
  }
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
