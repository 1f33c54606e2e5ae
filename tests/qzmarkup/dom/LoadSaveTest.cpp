/*
 * Turns text and bytes into trees and back, and pins the exact result: what a load keeps, drops or
 * refuses, which encoding it settles on, and how a save writes XML, JSON or the output of a
 * stylesheet. Raw bytes go in through Load, which has to find their encoding, while Root and
 * CreateFromXML take text that is already decoded. GetXML gives text again, and Save gives bytes
 * in the document's own encoding. Several tests edit one document step by step, so their later
 * expectations depend on the calls before them.
 */
#include "Documents.h"
#include "Platform/rtl/StringList.h"
#include "Platform/rtl/Text.h"
#include "common/uQzStringUtils.h"
#include "common/uQzTextParser.h"
#include "xml/sax/XMLParser.h"

namespace qz::test {
namespace {

// No code page is passed on, so the encoding comes from the bytes themselves: a byte order mark,
// zeros that show UTF-16, or the declaration. Use this rather than Root where the encoding is part
// of the test.
Ref<TQzDOMDocument> Load(std::string bytes) {
  TMemoryStream stream(std::move(bytes));
  auto document = TQzDOMDocument::Create();
  document->LoadFromStream(stream);
  return document;
}

// The result is bytes, not text: a document set to Latin-1 gives é as the single byte E9, where
// GetXML would give its UTF-8 form.
std::string Save(const TQzDOMDocument& document, bool formatted = false, bool writeBOM = false) {
  TMemoryStream stream;
  document.SaveToStream(stream, formatted, writeBOM);
  return stream.Take();
}

TEST(DOMLoad, BuildsWhatTheReadersReport) {
  // In the first case the byte order mark, the document type and the blanks between tags go, but
  // "&e; " keeps both its unresolved reference and its trailing blank, as that text is more than
  // blanks.
  for (const auto& [text, expected] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"\uFEFF <!DOCTYPE r><!--c--><r> <a>&e; </a> </r><?p?>", "<!--c--><r><a>&e; </a></r><?p?>"},
           {"<r a='x\"<y'/>", R"(<r a="x&quot;&lt;y" />)"},
           // Names a load keeps once: each agrees with the one before in length and in its first, middle and last
           // bytes, and differs near one end or the other.
           {"<r><a12345678z/><a1234567Xz/><aY234567Xz/><e abcdef='1' abcdXf='2' aYcdXf='3'/></r>",
            R"(<r><a12345678z /><a1234567Xz /><aY234567Xz /><e abcdef="1" abcdXf="2" aYcdXf="3" /></r>)"},
       }) {
    EXPECT_EQ(TQzDOMDocument::CreateFromXML(text)->GetXML(), expected);
  }

  // JSON knows no entities, so "&amp;" is five plain characters there and its ampersand is escaped
  // again on writing. The line feed comes out as a character reference, and the string type is
  // recorded in xsd:type.
  const auto json = TQzDOMDocument::CreateFromJSON(R"({"a": "<b/>&amp;\n\u00e9"})");
  EXPECT_EQ(json->GetRootNode()->GetInnerXML(), R"(<a xsd:type="string">&lt;b/&gt;&amp;amp;&#10;é</a>)");
  EXPECT_TRUE(json->GetUseSchemaInstance());
}

// What a node tells of itself and its place: kind, name, namespace, xml:space, value and what its lists hold.
std::string Describe(TQzDOMNode& node) {
  // The namespace and the xml:space in force are asked of the node, as they can come from an
  // ancestor and equal XML text would not show a node that resolves them differently.
  std::string out = Format("(%d %s {%s} %d %s", static_cast<int>(node.GetNodeType()), node.GetNodeName(),
                           node.GetNamespaceURI(), node.GetPreserveSpace(), node.GetNodeValue());
  if (auto* element = AsElement(&node)) {
    // Counts and lists are read by separate calls, so one that a load failed to bring up to date
    // shows up as a difference.
    out += Format(" %d %d [%s|%s|%s|%s]", element->ElementCount(), element->AttributeCount(),
                  Names(*element->GetAttributes()), Names(*element->GetElements()), Names(*element->GetCharNodes()),
                  Names(*element->GetNamespaces()));
  }
  for (TQzDOMNode* child : node.EachChild()) out += Describe(*child);
  return out + ")";
}

// A load links what it makes in place of the edits that would build the same, and must end where they do: into a
// target that already has children, lists and ancestors whose xml:space and namespaces reach the new nodes.
TEST(DOMLoad, BuildsWhatEditsWouldBuild) {
  // The results of GetChildNodes and GetElements are dropped on purpose: asking for them before
  // the load is what gives the target its lists. The root is returned because it keeps the inner
  // element alive.
  const auto target = [] {
    const auto root = Root("<o xmlns:p='u'><t xml:space='preserve' xmlns='d'><x/> </t></o>");
    TQzDOMElement* const t = root->FirstElement();
    t->GetChildNodes();
    t->GetElements();
    return root;
  };
  for (const std::string_view xml : {
           "<a xml:space='default'> <b> </b><c xml:space='Preserve'> <d> <e/> </d></c></a> <f> </f>",
           "<p:a xmlns:q='v' q:n='1'><q:b xmlns='w'><c/><p:d p:m='2'/></q:b><e xmlns=''/></p:a><g/>",
           "<a xml:space='preserve'> <b xml:space='keep'> </b> </a><?i d?><!--c--><![CDATA[ ]]>",
           "<r><a xml:space='default' XML:Space='preserve'> <b> </b></a><c XML:SPACE='on' xml:space='x'> </c></r>",
       }) {
    // All three start out equal. One is loaded into and examined, the second is loaded into only
    // to supply nodes, and the third receives copies of those nodes through AppendChild.
    const auto loaded = target(), source = target(), built = target();
    TMemoryStream first{std::string(xml)}, second{std::string(xml)};
    loaded->FirstElement()->LoadFromStream(first, cpUTF8);
    source->FirstElement()->LoadFromStream(second, cpUTF8);
    TQzDOMNode* node = source->FirstElement()->FirstChild();
    // Steps over what the target held before the load, so that only loaded nodes are copied. With
    // the two children "<x/>" and " " already there, two steps lead from the first child to the
    // first new node.
    for (int i = built->FirstElement()->NodeCount(); i > 0; --i) node = node->NextSibling();
    // A copy is appended rather than the node itself, which would leave its place in the source
    // and take the way to its next sibling with it.
    for (; node; node = node->NextSibling()) built->FirstElement()->AppendChild(node->CloneNode(true).get());
    EXPECT_EQ(Describe(*loaded), Describe(*built)) << xml;
    EXPECT_EQ(loaded->GetXML(), built->GetXML()) << xml;
  }
}

TEST(DOMLoad, StreamsAddToTheContentAndTextReplacesIt) {
  struct TCounting : TQzDOMDocument {
    int Loads = 0;
    void DoXMLLoaded() override { ++Loads; }
  } document;
  TMemoryStream first(std::string("<a/>")), second(std::string("<b/>")), third(std::string("<c/>"));
  document.LoadFromStream(first, cpUTF8);
  // A load that is given its code page adds nodes but leaves the load state alone. The next one,
  // which finds the encoding itself, sets it to lsLoaded.
  EXPECT_EQ(document.GetLoadState(), lsUninitialized);
  document.LoadFromStream(second);
  EXPECT_EQ(document.GetXML(), "<a /><b />");
  // Two loads leave two elements at the top level, and the first of them stays the root.
  EXPECT_EQ(document.GetRootNode()->GetQualifiedName(), "a");
  EXPECT_EQ(document.GetLoadState(), lsLoaded);
  document.LoadFromStream(third, cpUTF8);
  EXPECT_EQ(document.GetXML(), "<a /><b /><c />");
  document.LoadFromXML("<d/>");
  EXPECT_EQ(document.GetXML(), "<d />");
  document.LoadFromXML("");
  EXPECT_EQ(document.GetRootNode(), nullptr);

  // The column is that of the offending character: "<a/>" fills columns 1 to 4 of the second line,
  // "<" is column 5 and "1" column 6.
  EXPECT_RAISES(document.LoadFromXML("<r>\n<a/><1/></r>"),
                "EQzDomSyntax: Line 2, column 6: The current character \"1\" is not a valid NameStartChar!");
  // A failed load is not rolled back: the old content is gone, and what was read before the error
  // stays in the tree.
  EXPECT_EQ(document.GetXML(), "<r><a /></r>");
  // Setting handled does not suppress the failure. It lets the parser's own exception through,
  // where an unhandled error surfaces as EQzDomSyntax.
  document.OnParseFatalError() = [](IQzSAXLocator*, std::string_view, bool& handled) { handled = true; };
  EXPECT_THROW(document.LoadFromXML("<r>"), EQzTextParserEOF);
  EXPECT_EQ(document.Loads, 4);
}

// A tree holds UTF-8 only, as the readers deliver nothing else.
TEST(DOMLoad, BytesThatAreNotUTF8BecomeReplacementCharacters) {
  constexpr std::string_view bad = "\xEF\xBF\xBD";
  // C2 opens a two-byte sequence that "z" cannot complete, so that one byte is replaced and the
  // "z" survives. The same bytes go through the stream, the XML text and the JSON reader.
  for (const auto& document :
       {Load("<\xC2z b='\xFF'>caf\xE9</\xC2z>"), TQzDOMDocument::CreateFromXML("<\xC2z b='\xFF'>caf\xE9</\xC2z>"),
        TQzDOMDocument::CreateFromJSON("{\"\xC2z\": \"caf\xE9\"}")}) {
    const TQzDOMElement* element = document->GetRootNode();
    // The JSON document has its named element below the root, while in the XML ones it is the root
    // itself and holds only text.
    if (element->HasChildElements()) element = element->FirstElement();
    EXPECT_EQ(element->GetQualifiedName(), Format("%sz", bad));
    EXPECT_EQ(element->GetNodeValue(), Format("caf%s", bad));
    EXPECT_TRUE(IsValidUtf8(document->GetXML()));
  }
  EXPECT_EQ(Load("<a b='\xFF'/>")->GetRootNode()->GetAttribute("b"), bad);
}

// Any node that is loaded into tells of what goes wrong, not only a document.
TEST(DOMLoad, EveryNodeFiresTheParseEvents) {
  const auto root = Root("<r/>");
  std::string log;
  root->OnParseFatalError() = [&](IQzSAXLocator* locator, std::string_view message, bool& handled) {
    log = Format("%d:%d %s", locator->GetLineNr(), locator->GetColNr(), message);
    handled = log.starts_with("1:");
  };
  EXPECT_THROW(root->SetInnerXML("<a/><b"), EQzTextParserEOF);
  // "<a/>" takes four columns, so the position given is where the unfinished tag starts, not where
  // the text ends.
  EXPECT_EQ(log, "1:5 Unexpected end of the text!");
  EXPECT_EQ(root->GetXML(), "<r><a /></r>");
  EXPECT_RAISES(root->SetInnerXML("<a>\n<1/>"),
                "EQzDomSyntax: Line 2, column 2: The current character \"1\" is not a valid NameStartChar!");
  EXPECT_EQ(log, "2:2 The current character \"1\" is not a valid NameStartChar!");

  // This element belongs to no document and no parent, and its event must fire all the same.
  const auto element = MakeRef<TQzDOMElement>("e");
  TMemoryStream stream(std::string("<a></"));
  bool fired = false;
  element->OnParseFatalError() = [&](IQzSAXLocator*, std::string_view, bool&) { fired = true; };
  EXPECT_THROW(element->LoadFromStream(stream, cpUTF8), EQzDomSyntax);
  EXPECT_TRUE(fired);
}

TEST(DOMLoad, RefusesDepthButNotBreadth) {
  const auto nested = [](int depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); };
  EXPECT_NO_THROW(Root(nested(MaxNestingDepth))->CloneNode(true)->GetFormattedXML());
  EXPECT_THROW(Root(nested(MaxNestingDepth + 1)), EQzDomSyntax);
  // The element loaded into counts as a level: the same text that passes as a whole document is
  // one level too deep below "r".
  EXPECT_THROW(Root("<r/>")->SetInnerXML(nested(MaxNestingDepth)), EQzDomSyntax);
  EXPECT_THROW(Root(Repeat("[", 100000)), EQzDomSyntax);

  // Any quadratic step would keep this from ever finishing.
  const int count = 50000;
  std::string attributes, children;
  for (int i = 0; i < count; ++i) {
    attributes += Format(" xmlns:p%d='u' p%d:a%d=''", i, i, i);
    children += Format("<p%d:r_%d/>", i, i);
  }
  const auto wide = Root("<r" + attributes + ">" + children + "</r>");
  // The 50,000 attributes and 50,000 children become 100,000 members with 99,999 commas between
  // them. The namespace declarations add none, and since each child has its own name, no array
  // forms.
  EXPECT_EQ(std::ranges::count(wide->Serialize(sfJSON), ','), 2 * count - 1);
}

TEST(DOMEncoding, ASavedDocumentAgreesWithItsDeclaration) {
  const ScratchFolder folder;
  const std::string latin = "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>";
  WriteFile(folder / "in.xml", latin);
  const auto document = TQzDOMDocument::CreateFromFile(folder / "in.xml");
  TQzDOMElement* const root = document->GetRootNode();
  EXPECT_EQ(root->GetAsString(), "é");
  EXPECT_EQ(document->GetDocumentURI(), folder / "in.xml");
  document->SaveToFile(folder / "out.xml");
  // The comparison is byte for byte, so the declaration must also keep its apostrophes.
  EXPECT_EQ(ReadFile(folder / "out.xml"), latin);

  root->SetAttribute("a", "€");
  root->AddCDATA("😀");
  // Latin-1 has neither character. In an attribute a character reference stands in for it, but
  // CDATA takes no references, so the section is closed, the reference written as text and the
  // section opened again, which leaves an empty section on either side.
  EXPECT_TRUE(Save(*document).ends_with("<r a=\"&#8364;\">\xE9<![CDATA[]]>&#128512;<![CDATA[]]></r>"));
  root->AddComment("€");
  // A comment has no way to write a reference, so the save must raise. The file then still holds
  // what the earlier save put there.
  EXPECT_THROW(document->SaveToFile(folder / "out.xml"), EQzDomInvalidCharacter);
  EXPECT_EQ(ReadFile(folder / "out.xml"), latin);

  document->SetCodePage(cpUTF16);
  // The new code page is carried into the declaration, which keeps its quotes. The target is found
  // whatever its case, and LowerCase leaves the case of the encoding name open.
  EXPECT_EQ(LowerCase(document->GetProcessingInstruction("XML")), "version='1.0' encoding='utf-16'");
  EXPECT_EQ(Load(Save(*document, false, true))->GetXML(), document->GetXML());
  document->LoadFromXML("<r>é</r>");
  // Loading text replaces the declaration along with the rest, and the UTF-16 set before no longer
  // applies to the save.
  EXPECT_EQ(Save(*document), "<r>é</r>");
}

TEST(DOMEncoding, OnlyTheDeclarationNamesIt) {
  // Only a declaration names the encoding, quoted either way: an "encoding" elsewhere would misread the text, and a
  // name in apostrophes left aside would turn its letters into U+FFFD.
  const std::string farInto = "<?xml version=\"1.0\"" + std::string(1100, ' ') + "encoding=\"ISO-8859-1\"?><r>\xE9</r>";
  // The UTF-16 texts contain zero bytes, so they are given with their length, as a plain literal
  // would end at the first zero. "<r>é</r>" is eight characters, hence 16 bytes, or 18 with the
  // mark.
  for (const std::string_view text : std::initializer_list<std::string_view>{
           "<r encodingStyle=\"x\">\xC3\xA9</r>",
           "<r a='encoding \"ISO-8859-1\"'>\xC3\xA9</r>",
           "<!-- encoding=\"ISO-8859-1\" --><r>\xC3\xA9</r>",
           "<?xml version='1.0' encoding='ISO-8859-1'?><r>\xE9</r>",
           " \n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>",
           // However far into the declaration the name stands.
           farInto,
           std::string_view("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18),
           // Without a byte order mark, UTF-16 still shows in the zeros of its first character.
           std::string_view("<\0r\0>\0\xE9\0<\0/\0r\0>\0", 16),
       }) {
    EXPECT_EQ(Load(std::string(text))->GetRootNode()->GetAsString(), "é") << testing::PrintToString(text);
  }
  EXPECT_THROW(Load("<?xml encoding='bogus'?><r/>"), EEncodingError);
  // Text is already decoded, so a declaration cannot make it unreadable: the name that fails for
  // bytes is passed over here.
  EXPECT_EQ(TQzDOMDocument::CreateFromXML("<?xml encoding='bogus'?><r/>")->GetEncoding(), "UTF-8");

  TQzDOMDocument document;
  document.SetProcessingInstruction("a", "1");
  document.SetEncoding("");
  document.SetProcessingInstruction("b", "");
  // A new instruction goes to the front but behind the declaration, so "b", which was set last,
  // comes before "a".
  EXPECT_EQ(document.GetXML(), R"(<?xml version="1.0" encoding="UTF-8"?><?b?><?a 1?>)");
  document.SetProcessingInstruction("xml", "version='1.0' standalone='yes'");
  document.SetEncoding("windows-1252");
  // The encoding is put between version and standalone, the order XML prescribes, and the rest of
  // the declaration is left as it was.
  EXPECT_EQ(document.GetProcessingInstruction("xml"), "version='1.0' encoding=\"windows-1252\" standalone='yes'");
  EXPECT_RAISES(document.SetEncoding("x"), "EQzDomNotSupported: The specified encoding (x) is not supported!");
  // The refused name changed nothing, so the code page of the call before still holds.
  EXPECT_EQ(document.GetCodePage(), cpWindows1252);
  // A code page leaves a declaration alone that names it already, and else keeps it true.
  document.SetEncoding("CP1252");
  // The four steps act on one document in turn, so each starts from the declaration the last one
  // left. CP1252 is another name for windows-1252 and stays; Latin-1 no longer fits it and
  // replaces it.
  for (const auto& [codePage, declared] : std::initializer_list<std::pair<TCodePage, std::string_view>>{
           {cpWindows1252, "CP1252"}, {cpLatin1, "ISO-8859-1"}, {cpUTF8, "UTF-8"}, {cpUTF8, "UTF-8"}}) {
    document.SetCodePage(codePage);
    // GetEncoding answers with the usual name of the code page, even while the declaration spells
    // it CP1252.
    EXPECT_EQ(document.GetEncoding(), QzCodePage(codePage));
    EXPECT_EQ(QzDeclaredEncoding(document.GetProcessingInstruction("xml")).value_or(""), declared);
  }
  document.SetProcessingInstruction("xml", "version='1.0'");
  document.SetCodePage(cpUTF8);
  // A declaration that names no encoding already means UTF-8, so nothing is added to it.
  EXPECT_EQ(document.GetProcessingInstruction("xml"), "version='1.0'");
  EXPECT_THROW(document.GetProcessingInstruction("c"), EQzDomNotFound);
}

// Without a declaration, a reader takes the text for UTF-8 unless its bytes show UTF-16, so a code page set on a
// document that has none writes one.
TEST(DOMEncoding, ACodePageWithoutADeclarationWritesOne) {
  for (const auto& [codePage, saved] : std::initializer_list<std::pair<TCodePage, std::string>>{
           {cpWindows1252, "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xE9</r>"},
           {cpLatin1, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>"},
           {cpUTF8, "<r>\xC3\xA9</r>"},
           {cpUTF16, EncodeText("<r>\u00E9</r>", cpUTF16)},
       }) {
    const auto document = TQzDOMDocument::Create();
    document->CreateRootNode("r")->SetAsString("\u00E9");
    document->SetCodePage(codePage);
    EXPECT_EQ(Save(*document), saved) << CodePageName(codePage);
    // Reads the expected bytes back on their own, to show that they carry enough for a reader to
    // find the encoding. UTF-16 is told by its zeros alone, as neither a mark nor a declaration is
    // written.
    EXPECT_EQ(Load(saved)->GetRootNode()->GetAsString(), "\u00E9") << CodePageName(codePage);
  }
}

TEST(DOMSave, FormatsByStreamPosition) {
  EXPECT_EQ(QzFormatXML("<r><a>1</a><b/></r>"), "<r>\r\n  <a>1</a>\r\n  <b />\r\n</r>");
  EXPECT_EQ(QzFormatXML("<?xml?><r><!--c--><?p?></r>"), "<?xml?>\r\n<r>\r\n  <!--c-->\r\n  <?p?></r>");
  EXPECT_EQ(QzFormatXML("<!--c--><r/>"), "\r\n<!--c-->\r\n<r />");
  // "<r>" is six bytes to a string, which counts as UTF-16, and three in a UTF-8 stream.
  EXPECT_EQ(QzFormatXML("<r><?p?></r>"), "<r>\r\n  <?p?></r>");
  // The same tree as above, yet the instruction gets no line of its own, because only three bytes
  // precede it in this stream.
  EXPECT_EQ(Save(*Load("<r><?p?></r>"), true), "<r><?p?></r>");

  const auto document = Load("<r/>");
  // The mark counts towards the position: in UTF-8 it takes three bytes and the root starts on a
  // new line, in UTF-16 it takes two and the root follows directly.
  EXPECT_EQ(Save(*document, true, true), "\uFEFF\r\n<r />");
  document->SetCodePage(cpUTF16);
  EXPECT_EQ(Save(*document, true, true), EncodeText("\uFEFF<r />", cpUTF16));
  EXPECT_EQ(Save(*Load("<?xml?><r/>"), true, true), "\uFEFF<?xml?>\r\n<r />");
}

TEST(DOMSave, DataCannotBreakOut) {
  const auto root = Root("<r/>");
  root->AddCDATA("a]]><b/>");
  // The value contains the end mark of a CDATA section, and must come back whole as text, without
  // a "b" element arising from it.
  EXPECT_EQ(Root(root->GetXML())->GetNodeValue(), "a]]><b/>");
  TQzDOMNode* const comment = root->AddComment("--><b/>");
  // Comments and processing instructions have no escape for their end marks. Adding such a value
  // succeeds, and it is the writing that raises.
  EXPECT_THROW(root->GetXML(), EQzDomInvalidCharacter);
  // The comment has to go first, or it would raise in place of the instruction and hide what that
  // does.
  root->RemoveChild(comment);
  root->AppendChild(MakeRef<TQzDOMProcessingInstruction>("p", "?><b/>").get());
  EXPECT_THROW(root->GetXML(), EQzDomInvalidCharacter);
}

TEST(DOMSave, RealFilesSurviveAsXmllintSeesThem) {
  const ScratchFolder folder;
  WriteFile(folder / "wide.xml", EncodeText("\uFEFF<?xml version='1.0' encoding='UTF-16'?>\n"
                                            "<!DOCTYPE r [<!ENTITY e '>'>]><!-- é -->\n"
                                            "<r a='\"'\n><![CDATA[<😀>]]><b c='&lt;'/></r\n>",
                                            cpUTF16));
  // Lists every attribute and counts the elements as an independent parser sees them. The commands
  // are joined so that a failure of either shows in the status.
  const auto summary = [](const std::string& file) {
    // Without --dtdattr, the attributes that only a DTD supplies do not count.
    const auto result = RunCommand("xmllint --xpath '//@*' " + file + " && xmllint --xpath 'count(//*)' " + file);
    EXPECT_EQ(result.Status, 0) << file;
    return result.Output;
  };
  for (const std::string& file : {folder / "wide.xml", std::string("/usr/share/mime/packages/freedesktop.org.xml"),
                                  std::string("/usr/share/xml/iso-codes/iso_4217.xml")}) {
    const std::string saved = Save(*TQzDOMDocument::CreateFromFile(file), false, true);
    // What was saved once must come out the same when loaded and saved again. EXPECT_TRUE keeps a
    // failure from printing whole files.
    EXPECT_TRUE(Save(*Load(saved), false, true) == saved) << file;
    WriteFile(folder / "saved.xml", saved);
    EXPECT_TRUE(summary(folder / "saved.xml") == summary(file)) << file;
  }
}

TEST(DOMJSON, HasItsShape) {
  // Elements of one name gather into an array where the first stood, even with others between
  // them. Attributes follow as "element_attribute", with dots turned into underscores. In the
  // second case that gives "a_b_x_y", which a child already uses in capitals, so the attribute
  // gets a leading underscore. An array entry with only text becomes a plain string and loses its
  // attributes, while one with children becomes an object and keeps them.
  for (const auto& [content, expected] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {R"(<b>1</b><n id="w">v</n><b>2</b>)", R"({"b": ["1","2"],"n": "v", "n_id": "w"})"},
           {R"(<a.b x.y="1"><A_B_X_Y/></a.b>)", R"({"a_b": {"_a_b_x_y": "1","A_B_X_Y": null}})"},
           {R"(<i.j k="lost">1</i.j><i.j k="2"><c/><c/></i.j>)",
            R"({"i.j": ["1",{"i_j_k": "2","c": null,"c": null}]})"},
           {R"(<a\ b\="&quot;"/>)", R"({"a\\": null, "a\\_b\\": "\""})"},
           {R"(<b xsi:type="xsd:boolean">1</b><n xsi:nil="true">x</n>)", R"({"b": true,"n": null})"},
           // What JSON has no number for stays a string, and so does a value of a kind without a JSON form, rather
           // than be lost as null.
           {R"(<d xsi:type="xsd:base64Binary">QQ==</d><t xsi:type="xsd:dateTime">2026-01-02T03:04:05</t>)",
            R"({"d": "QQ==","t": "2026-01-02T03:04:05"})"},
           {R"(<n xsi:type="xsd:int">-5</n><n xsi:type="xsd:int">+5</n><n xsi:type="xsd:int">1,2</n>)"
            R"(<n xsi:type="xsd:double">1.5E-3</n><n xsi:type="xsd:double">INF</n><n xsi:type="xsd:int">01</n>)",
            R"({"n": [-5,"+5","1,2",1.5E-3,"INF","01"]})"},
       }) {
    // The schema type decides the form: a boolean is written bare, and xsi:nil gives null even
    // over the text "x". The declarations that TypedRoot puts on the root do not appear as
    // members.
    EXPECT_EQ(TypedRoot(content)->GetDocument()->Serialize(sfJSON), Format(R"({"r": %s})", expected));
  }

  EXPECT_EQ(Load(R"(<r><b>1</b><b>2</b><n id="w">v</n></r>)")->Serialize(sfJSON),
            R"({"r": {"b": ["1","2"],"n": "v", "n_id": "w"}})");
  const auto document = Load(R"(<r a="é"><b>1</b><b>2</b><n id="w">v</n></r>)");
  EXPECT_EQ(
      ReplaceAll(document->GetAsFormattedJSON(), "\r\n", "|"),
      R"({|  "r": {|    "r_a": "é",|    "b": [|      "1",|      "2"|    ],|    "n": "v", |    "n_id": "w"|  }|})");
  EXPECT_EQ(TQzDOMDocument().GetAsFormattedJSON(), "{}");

  TMemoryStream ascii;
  Root("<r>é</r>")->SaveToJSONStream(ascii, cpASCII, false);
  // ASCII cannot hold the character, so it is written as a JSON escape instead of a raw byte.
  EXPECT_EQ(ascii.View(), R"({"r": "\u00E9"})");
  TStringList params;
  params.SetValue("excluderoot", "true");
  // Without the root only the bare member is left, with no braces around it, so a caller has to
  // supply them to get a JSON object.
  EXPECT_EQ(Load("<r>1</r>")->Serialize(sfJSON, &params), R"("r": "1")");
}

std::string Stylesheet(std::string_view body) {
  return Format("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>%s</xsl:stylesheet>",
                body);
}

TEST(DOMTransform, TakesANodeOrAFile) {
  const auto document = Load("<?xml version='1.0' encoding='ISO-8859-1'?><r><a>\xE9</a></r>");
  const std::string sheet = Stylesheet(
      "<xsl:output encoding='ISO-8859-1' omit-xml-declaration='yes'/>"
      "<xsl:template match='/'><o>ü<xsl:value-of select='//a'/></o></xsl:template>");
  // The sheet asks for ISO-8859-1, but the result is a tree, and its text is UTF-8 like that of
  // any other.
  EXPECT_EQ(document->Transform(Root(sheet).get())->GetXML(), "<o>üé</o>");

  const ScratchFolder folder;
  // From a file the sheet arrives as Latin-1 bytes, so it needs the declaration, which the text
  // given to Root could do without.
  WriteFile(folder / "s.xsl", EncodeText("<?xml version='1.0' encoding='ISO-8859-1'?>" + sheet, cpLatin1));
  std::string output;
  document->Transform(folder / "s.xsl", output);
  EXPECT_EQ(Trim(output), "<o>üé</o>");
}

TEST(DOMTransform, RaisesAndReachesNoFile) {
  const ScratchFolder folder;
  const std::string other = folder / "other.xsl";
  WriteFile(other, Stylesheet(""));
  // The first two sheets are malformed. The others try to reach the file beside them by an
  // include, by document(), by writing to it and by an external entity; each must raise rather
  // than give partial output.
  for (const std::string& sheet : {
           std::string("<broken"),
           Stylesheet("<xsl:template match='/['/>"),
           Stylesheet("<xsl:include href='" + other + "'/>"),
           Stylesheet("<xsl:template match='/'><xsl:copy-of select=\"document('" + other + "')\"/></xsl:template>"),
           Stylesheet("<xsl:template match='/'><xsl:document href='" + other + "'>x</xsl:document></xsl:template>"),
           "<!DOCTYPE s [<!ENTITY e SYSTEM '" + other + "'>]>" +
               Stylesheet("<xsl:template match='/'>&e;</xsl:template>"),
       }) {
    EXPECT_THROW(XsltTransform("<r/>", sheet), EXsltError) << sheet;
  }
  // Shows that the sheet with xsl:document failed before it wrote: its "x" would have replaced the
  // content.
  EXPECT_EQ(ReadFile(other), Stylesheet(""));
  // The tree takes U+0001 from a reference, but XML 1.0 does not allow the character, so the
  // document fails as input to the transform.
  EXPECT_THROW(Root("<r>&#1;</r>")->Transform(other), EXsltError);
}

}  // namespace
}  // namespace qz::test
