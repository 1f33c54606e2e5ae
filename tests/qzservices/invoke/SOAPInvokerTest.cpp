/*
 * Feeds SOAP envelopes to the invoker and compares the XML that comes back. Most tests wrap a body
 * with Envelope and pass it to CallSOAP, which returns the elements inside the response: the
 * method's name plus "Result" first, then the output parameters. The header test drives
 * TQzSOAPInvoker itself, because it has to look at the header object that was read and not at an
 * answer.
 */
#include "Module.h"

namespace qz::shop {
namespace {

using SOAPInvoker = InvokerTest;

// The same text is expected for a foreign namespace, for a missing one, and for bare text where
// argument elements belong.
constexpr std::string_view NamespaceFailure =
    "Exception: The specified SOAP Request is not a valid request (missing and/or incorrect namespace detected)!";

TEST_F(SOAPInvoker, SOAP11And12EnvelopesAreRead) {
  // The four spellings vary the letter case, the trailing slash and http against https, and none
  // of these may matter.
  for (std::string_view space :
       {"http://schemas.xmlsoap.org/soap/envelope/", "http://www.w3.org/2003/05/soap-envelope",
        "HTTPS://schemas.xmlsoap.org/soap/envelope", "HTTP://WWW.W3.ORG/2003/05/SOAP-ENVELOPE/"}) {
    // Argument names ignore case as well: the lower-case b still counts, so 2 + 3 gives 5.
    EXPECT_EQ(CallSOAP("Add", Envelope("<Add><A>2</A><b>3</b></Add>", {}, space)), "<AddResult>5</AddResult>") << space;
  }
  // The method element may carry the module's name, another case and a prefix of its own. The
  // second argument is left out and keeps its initial value: 2 + 0 = 2.
  EXPECT_EQ(CallSOAP("Add", Envelope("<m:SHOP_ADD xmlns:m=\"urn:x\"><A>2</A></m:SHOP_ADD>")),
            "<AddResult>2</AddResult>");
  // As a client lays it out.
  EXPECT_EQ(CallSOAP("Add",
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                     "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n  <s:Header>\r\n"
                     "    <SessionId> s </SessionId>\r\n  </s:Header>\r\n  <s:Body>\r\n    <Add>\r\n"
                     "      <A> 4 </A>\r\n    </Add>\r\n  </s:Body>\r\n</s:Envelope>\r\n"),
            "<AddResult>4</AddResult>");
  // An empty request calls with the initial values.
  EXPECT_EQ(CallSOAP("Add", ""), "<AddResult>0</AddResult>");
}

TEST_F(SOAPInvoker, AWrongEnvelopeIsRefused) {
  EXPECT_RAISES(CallSOAP("Add", Envelope("<Add/>", {}, "urn:other")), NamespaceFailure);
  EXPECT_RAISES(CallSOAP("Add", "<Envelope><Body><Add/></Body></Envelope>"), NamespaceFailure);
  // The message names the qualified form Shop_Add, although a plain Add element is accepted too.
  EXPECT_RAISES(CallSOAP("Add", Envelope("<Echo/>")),
                "Exception: The specified SOAP Request is not a valid request!\r\nThe \"Shop_Add\" element was "
                "expected, but the \"Echo\" element was found.");
  EXPECT_RAISES(CallSOAP("Add", Envelope("<Add><C>1</C></Add>")),
                "Exception: There is no argument with the name \"C\"!");
  // The value stands directly in the method element, without an argument element around it.
  EXPECT_RAISES(CallSOAP("Add", Envelope("<Add>2</Add>")), NamespaceFailure);
  // Add is never closed here, so parsing fails. Just the exception type is checked, not the
  // parser's wording.
  EXPECT_THROW(CallSOAP("Add", Envelope("<Add><A>2</A>")), Exception);
}

TEST_F(SOAPInvoker, MalformedEnvelopesRaiseAndLeaveNothingBehind) {
  // Alive counts the existing notes. It must be back at this value after the failures, so a note
  // that was half read when the exception came has to be freed.
  const int before = TNote::Alive;
  std::string deep;
  // The 3000 elements are opened and never closed, so this case is both deeply nested and
  // malformed.
  for (int i = 0; i < 3000; ++i) deep += "<Text>";
  for (const std::string& envelope : {
           Envelope("<Read><Note>" + deep + "</Note></Read>"),
           Envelope("<Read><Note><Stars>many</Stars></Note></Read>"),
           Envelope("<Read><Note><Text>a</Text>"),
           std::string("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\xff\xfe"),
       }) {
    // The method has to fit the element in the body, or the mismatch alone would raise and hide
    // what the case is about. The last envelope breaks off before any body and goes to Echo.
    const std::string method = envelope.find("<Read>") != envelope.npos ? "Read" : "Echo";
    const std::string raised = test::Raised([&] { CallSOAP(method, envelope); });
    // The output is cut because the deep envelope is over 18000 characters long.
    EXPECT_NE(raised, "nothing") << envelope.substr(0, 200);
  }
  EXPECT_EQ(TNote::Alive, before);
  // Entities of a document type are never expanded.
  EXPECT_EQ(CallSOAP("Echo", R"(<!DOCTYPE s [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>)" +
                                 Envelope("<Echo><Text>&b;&b;</Text></Echo>")),
            "<EchoResult>&amp;b;&amp;b;</EchoResult>");
}

TEST_F(SOAPInvoker, ArgumentsAreConvertedFromTheirWholeText) {
  // Plain text, an entity, a CDATA section and a character reference join into one value. On the
  // way back the angle brackets are escaped, and character 233 is written as its two UTF-8 bytes,
  // C3 A9.
  EXPECT_EQ(CallSOAP("Echo", Envelope("<Echo><Text>a &amp; <![CDATA[<b>]]> &#233;</Text></Echo>")),
            "<EchoResult>a &amp; &lt;b&gt; \xC3\xA9</EchoResult>");
  for (std::string_view text : {"1", "true", "TRUE"})
    EXPECT_EQ(CallSOAP("Flag", Envelope("<Flag><Flag>" + std::string(text) + "</Flag></Flag>")),
              "<FlagResult>true</FlagResult>");
  // An unknown word is simply false for a Boolean, whereas an unknown enumerator raises, as shown
  // below.
  EXPECT_EQ(CallSOAP("Flag", Envelope("<Flag><Flag>yes</Flag></Flag>")), "<FlagResult>false</FlagResult>");
  EXPECT_EQ(CallSOAP("Paint", Envelope("<Paint><Shade>shBlue</Shade></Paint>")), "<PaintResult>shBlue</PaintResult>");
  EXPECT_RAISES(CallSOAP("Paint", Envelope("<Paint><Shade>pink</Shade></Paint>")),
                "Exception: Failed to deserialize the value \"pink!\r\nNo matching enumeration value found.");
  // A record is read from one element per field. By is added to both fields: (1, 2) becomes (2,
  // 3).
  EXPECT_EQ(CallSOAP("Move", Envelope("<Move><Point><X>1</X><Y>2</Y></Point><By>1</By></Move>")),
            "<MoveResult><X>2</X><Y>3</Y></MoveResult>");
  EXPECT_EQ(CallSOAP("Read", Envelope("<Read><Note><Text>hi</Text><Stars>4</Stars></Note></Read>")),
            "<ReadResult>TNote:hi:4</ReadResult>");
  // The items of an array are named after their type, here int.
  EXPECT_EQ(CallSOAP("Sum", Envelope("<Sum><Values><int>4</int><int>5</int></Values></Sum>")),
            "<SumResult>9</SumResult>");
  // A TValue is an object only where the data names a class.
  EXPECT_EQ(CallSOAP("Anything", Envelope("<Anything><Value>a &lt; b</Value></Anything>")),
            "<AnythingResult>a &lt; b</AnythingResult>");
  // The type attribute counts by its namespace, so its prefix may be any, here i.
  EXPECT_EQ(CallSOAP("Anything", Envelope(R"(<Anything><Value xmlns:i="http://www.w3.org/2001/XMLSchema-instance" )"
                                          R"(i:type="TNote"><Text>x</Text></Value></Anything>)")),
            "<AnythingResult>TNote</AnythingResult>");
}

TEST_F(SOAPInvoker, ResultAndOutputParametersFollowInOrder) {
  // 7 is 3 times 2 with 1 left over: the quotient is the result, and Rest is an output parameter.
  EXPECT_EQ(CallSOAP("Divide", Envelope("<Divide><A>7</A><B>2</B></Divide>")),
            "<DivideResult>3</DivideResult><Rest>1</Rest>");
  // Split has no result, so the answer starts with the output parameters.
  EXPECT_EQ(CallSOAP("Split", Envelope("<Split><Text>xyz</Text></Split>")), "<Head>x</Head><Tail>yz</Tail>");
  // Count goes both ways: it is sent as 4 and returned as 5, after the result and in its place
  // among the parameters.
  EXPECT_EQ(CallSOAP("Bump", Envelope("<Bump><Count>4</Count></Bump>")),
            "<BumpResult>50</BumpResult><Count>5</Count><Note>was 4</Note>");
  // Only a value declared as markup is markup.
  EXPECT_EQ(CallSOAP("Markup", Envelope("<Markup><Text>a&lt;b</Text></Markup>")),
            "<MarkupResult><b>bold</b></MarkupResult><Note>a&lt;b</Note>");
  // Markup need not have a single root element: text and elements may stand side by side.
  EXPECT_EQ(CallSOAP("Fragment", Envelope("<Fragment/>")), "<FragmentResult>text <i>x</i></FragmentResult>");
}

TEST_F(SOAPInvoker, ValuesAreWrittenInTheirSchemaForms) {
  // A time is written with milliseconds and no zone, while a date alone ends in Z.
  EXPECT_EQ(CallSOAP("When", Envelope("<When/>")), "<WhenResult>2023-03-15T12:00:00.000</WhenResult>");
  EXPECT_EQ(CallSOAP("Day", Envelope("<Day/>")), "<DayResult>2023-03-15Z</DayResult>");
  // The bytes are those of "hi" in Base64.
  EXPECT_EQ(CallSOAP("Bytes", Envelope("<Bytes/>")), "<BytesResult>aGk=</BytesResult>");
}

// What the service's description promises, both ways: each case is a method, its arguments and its answer.
TEST_F(SOAPInvoker, ReadsAndWritesTheFormsOfTheDescription) {
  // Arguments is the XML inside the method element, which the loop below puts around it.
  const struct {
    std::string_view Method, Arguments, Answer;
  } cases[] = {
      // A set is the text "[a,b]", with or without brackets and blanks.
      {"Mix", "<Shades>[shRed,shBlue]</Shades>", "<MixResult>[shRed,shBlue]</MixResult>"},
      {"Mix", "<Shades> shBlue , shRed </Shades>", "<MixResult>[shRed,shBlue]</MixResult>"},
      {"Mix", "<Shades>[]</Shades>", "<MixResult>[]</MixResult>"},
      {"Sizes", "<Sizes>[Large]</Sizes>", "<SizesResult>[szLarge]</SizesResult>"},
      // An enumerator with or without the prefix that its type's hint cuts.
      {"Grow", "<Size>Small</Size>", "<GrowResult>szLarge</GrowResult>"},
      {"Grow", "<Size>szLarge</Size>", "<GrowResult>szSmall</GrowResult>"},
      // Arrays of simple values and of records, each item named after its type.
      {"Numbers", "", "<NumbersResult><int>1</int><int>2</int></NumbersResult>"},
      {"Shift", "<Points><TPoint><X>1</X><Y>2</Y></TPoint><TPoint><X>3</X><Y>4</Y></TPoint></Points><By>10</By>",
       "<ShiftResult><TPoint><X>11</X><Y>2</Y></TPoint><TPoint><X>13</X><Y>4</Y></TPoint></ShiftResult>"},
      {"Shift", "<Points/>", "<ShiftResult></ShiftResult>"},
      // A static array may only be a result.
      {"Pair", "", "<PairResult><int>2</int><int>1</int></PairResult>"},
      // A stream is Base64 both ways.
      {"Upload", "<Data>aGk=</Data>", "<UploadResult>hi</UploadResult>"},
      {"Upload", "<Data>\r\n  aG\r\n  k=\r\n</Data>", "<UploadResult>hi</UploadResult>"},
      // A nil object and a nullable value without one are left out, as their minOccurs 0 allows: an empty element
      // is no integer and no TNote.
      {"NoNote", "<Note><Text>n</Text></Note>", ""},
      {"Maybe", "<Given>true</Given>", "<MaybeResult>4</MaybeResult>"},
      {"Maybe", "<Given>false</Given>", ""},
      {"Pick", "<Given>true</Given>", "<PickResult>1</PickResult><Picked>5</Picked>"},
      {"Pick", "<Given>false</Given>", "<PickResult>1</PickResult>"},
  };
  for (const auto& c : cases) {
    const std::string method(c.Method);
    // The whole answer is compared, so an empty Answer shows that the element is left out and not
    // written empty.
    EXPECT_EQ(CallSOAP(method, Envelope("<" + method + ">" + std::string(c.Arguments) + "</" + method + ">")), c.Answer)
        << c.Method << " " << c.Arguments;
  }
  // One unknown name fails the whole set, even beside a known one. A semicolon does not separate,
  // so the second text is taken as a single name. The message quotes the text as it was sent and
  // not just the part that failed.
  for (std::string_view shades : {"[shRed,shPink]", "shRed;shBlue"}) {
    EXPECT_RAISES(CallSOAP("Mix", Envelope("<Mix><Shades>" + std::string(shades) + "</Shades></Mix>")),
                  "Exception: Failed to deserialize the value \"" + std::string(shades) +
                      "!\r\nNo matching enumeration value found.");
  }
  // Medium fits no enumerator, with the prefix or without it.
  EXPECT_RAISES(CallSOAP("Grow", Envelope("<Grow><Size>Medium</Size></Grow>")),
                "Exception: Failed to deserialize the value \"Medium!\r\nNo matching enumeration value found.");
}

TEST_F(SOAPInvoker, TheHeaderMayBeBareOrWrappedBesideForeignBlocks) {
  // Reads the header of an Add request and returns "SessionId/UserName", so a field that was not
  // sent shows as nothing on its side of the slash. The server argument lets a test replace the
  // fixture's server by a component that gives the invoker no namespace to compare with.
  const auto session = [&](std::string_view header, TComponent* server = nullptr) {
    TQzSOAPInvoker invoker(server ? server : &Server, &Shop, "Shop");
    const auto document = TQzDOMDocument::Create();
    TQzStringStream request(Envelope("<Add><A>1</A></Add>", header));
    invoker.Initialize("Add", request, *document->CreateRootNode("Shop_AddResponse"));
    // The cast is unchecked and holds because Add uses the session header class. The strings are
    // joined into a new one while the invoker still exists.
    const auto& read = *static_cast<TQzSessionHeader*>(invoker.GetMethodHeader());
    return read.SessionId + "/" + read.UserName;
  };
  EXPECT_EQ(session("<SessionId>s-1</SessionId><UserName>ann</UserName>"), "s-1/ann");
  // The wrapper and its field are found by local name and namespace, and the prefix t is free.
  EXPECT_EQ(session(R"(<t:TQzAppServerSessionHeader xmlns:t="urn:shop"><t:SessionId>s-2</t:SessionId>)"
                    R"(</t:TQzAppServerSessionHeader>)"),
            "s-2/");
  // The server's namespace is known here, so blocks from other namespaces are skipped whole: eve,
  // who stands directly in Security, is not taken for the user. Inside the block that does belong
  // to the shop, the unknown element Other is ignored.
  EXPECT_EQ(session(R"(<wsa:To xmlns:wsa="http://www.w3.org/2005/08/addressing">x</wsa:To>)"
                    R"(<wsse:Security xmlns:wsse="http://docs.oasis-open.org/wss"><wsse:UserName>eve</wsse:UserName>)"
                    R"(</wsse:Security><h:Header xmlns:h="urn:shop"><h:UserName>bob</h:UserName><Other>1</Other>)"
                    R"(</h:Header>)"),
            "/bob");
  // A header class of the method's own.
  TQzSOAPInvoker stamp(&Server, &Shop, "Shop");
  // The response document is kept in a variable because the invoker is given its root node.
  const auto document = TQzDOMDocument::Create();
  TQzStringStream request(Envelope("<Stamp/>", "<Code>c-1</Code>"));
  stamp.Initialize("Stamp", request, *document->CreateRootNode("Shop_StampResponse"));
  EXPECT_EQ(static_cast<TTicket*>(stamp.GetMethodHeader())->Code, "c-1");
  // Without a known namespace a block is taken for a wrapper, in which only the fields count.
  TComponent plain;
  // Now Security is opened as a wrapper, but eve sits one level deeper than in the case above,
  // inside UsernameToken, and is not reached. The bare SessionId beside the blocks is still read.
  EXPECT_EQ(session(R"(<wsse:Security xmlns:wsse="http://docs.oasis-open.org/wss"><wsse:UsernameToken>)"
                    R"(<wsse:UserName>eve</wsse:UserName></wsse:UsernameToken></wsse:Security>)"
                    R"(<wsa:To xmlns:wsa="http://www.w3.org/2005/08/addressing">x</wsa:To><SessionId>s-3</SessionId>)",
                    &plain),
            "s-3/");
}

}  // namespace
}  // namespace qz::shop
