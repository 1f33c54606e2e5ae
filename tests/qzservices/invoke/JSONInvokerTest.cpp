/*
 * Checks how the JSON invoker fills arguments from the query, the path and the body, how it picks
 * the format of its answer, and what it raises for bad input. Most tests send a TJSONCall through
 * CallJSON, which binds, invokes and reads the answer in one go, and then compare the text. The
 * expected texts fix the wire format too: JSON member names start in lower case, while XML keeps
 * the registered spelling. Tables hold one call a row and print the row's input or name when it
 * fails.
 */
#include "Module.h"

namespace qz::shop {
namespace {

// The invoker adds the charset itself; the caller accepts plain application/json.
constexpr std::string_view JSONType = "application/json; charset=utf-8";
constexpr std::string_view XMLType = "application/xml; charset=utf-8";

using JSONInvoker = InvokerTest;

// The rows all have to end as A = 2 and B = 3, so that Add answers 5. Names match in either case,
// arrays and paths fill by position, and members that fit no parameter, such as cacheBuster, are
// passed over.
TEST_F(JSONInvoker, ArgumentsComeFromTheQueryThePathAndTheBody) {
  struct Case {
    std::string_view Name;
    TJSONCall Call;
  };
  // In the last row the query sets 9 and 9, the path makes that 2 and 9, and the body's B leaves 2
  // and 3. Applying the sources in another order would not give 5. In the XML row B is found
  // although it lies one level deeper.
  for (const Case& c : std::initializer_list<Case>{
           {"form query", {.Query = "A=2&B=3&_=1&cacheBuster=9"}},
           {"JSON query", {.Query = "%7B%22a%22%3A2%2C%22b%22%3A3%7D"}},
           {"plain JSON query", {.Query = R"({"A":2,"B":3})"}},
           {"array query", {.Query = "[2,3]"}},
           {"path", {.Path = "2/3"}},
           {"JSON body", {.BodyType = "application/json", .Body = R"({"a": 2, "b": 3})"}},
           {"untyped body", {.Body = "\r\n  {\"a\": 2, \"b\": 3}"}},
           {"form body", {.BodyType = "application/x-www-form-urlencoded", .Body = "a=2&b=3"}},
           {"form in a JSON body", {.BodyType = "application/json", .Body = "a=2&b=3"}},
           {"XML body", {.BodyType = "text/xml", .Body = "<Add><A>2</A><x><B>3</B></x></Add>"}},
           // A later source overrides an earlier one.
           {"all three", {.Query = "A=9&B=9", .Path = "2/9", .BodyType = "application/json", .Body = R"({"B":3})"}},
       }) {
    const TAnswer answer = CallJSON("Add", c.Call);
    EXPECT_EQ(answer.Text, "5") << c.Name;
    EXPECT_EQ(answer.ContentType, JSONType) << c.Name;
  }
}

TEST_F(JSONInvoker, ThePathFillsTheParametersInOrder) {
  // A lone string parameter takes the rest of the path whole, with its slashes and its percent
  // escape untouched. The backslashes are the JSON writer's escape for a slash.
  EXPECT_EQ(CallJSON("Whole", {.Path = "a/b%20c/d"}).Text, R"("a\/b%20c\/d")");
  EXPECT_RAISES(CallJSON("Add", {.Path = "1/2/3"}), "Exception: Too many parameters!");
  // The second segment is the bad one, and the message quotes that segment alone.
  EXPECT_RAISES(CallJSON("Add", {.Path = "1/x"}), "Exception: An invalid argument was specified (x)!");
  EXPECT_RAISES(CallJSON("Divide", {.Path = "7/2/1"}),
                "nothing");  // A var parameter may come from the path; an out one may not.
  EXPECT_RAISES(CallJSON("Split", {.Path = "ab/c"}),
                "Exception: The specified WebMethod cannot be called using a PATH based REST call!");
}

TEST_F(JSONInvoker, TheAcceptedTypeChoosesTheFormat) {
  struct Case {
    std::string Accept;
    std::string_view Type, Text;
  };
  // In the third row application/xml is listed, but not first, and the answer is still JSON.
  for (const Case& c : std::initializer_list<Case>{
           {"", JSONType, "5"},
           {"*/*", JSONType, "5"},
           {"text/html,application/xml", JSONType, "5"},
           {"text/javascript", JSONType, "5"},
           {"text/xml", XMLType,
            R"(<Add xmlns="urn:shop" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
            R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">5</Add>)"},
       }) {
    // The accepted type goes in and the chosen type comes back through the same string, so
    // ContentType shows what the invoker decided.
    const TAnswer answer = CallJSON("Add", {.Query = "a=2&b=3", .Accept = c.Accept});
    EXPECT_EQ(answer.ContentType, c.Type) << c.Accept;
    EXPECT_EQ(answer.Text, c.Text) << c.Accept;
  }
  // A type that is neither JSON nor XML is refused for an integer, with no fallback to JSON.
  EXPECT_RAISES(CallJSON("Add", {.Query = "a=2&b=3", .Accept = "text/csv"}),
                R"(Exception: The "tkInteger" type may not be used as a function Result type of a WebMethod!)");
}

TEST_F(JSONInvoker, ResultsAndOutputParametersAreValidJSONAndXML) {
  struct Case {
    std::string_view Member;
    TJSONCall Call;
    std::string_view JSON;
  };
  // Without output parameters the bare value is the answer; with them the result becomes a member
  // beside them, named after the method, as in divideResult. Split returns nothing, so just its
  // two outputs appear. Bump with 4 notes "was 4", raises count to 5 and returns 50, and count is
  // answered because it is a var parameter. A TXsInt without a value is written as null.
  for (const Case& c : std::initializer_list<Case>{
           {"Nothing", {}, "{}"},
           {"Echo", {.Query = R"(text=%22quoted%22+%C3%A9)"}, "\"\\\"quoted\\\" \xC3\xA9\""},
           {"Move", {.Query = R"(point={"x":1,"y":2}&by=3)"}, R"({"className":"TPoint","x":4,"y":5})"},
           {"Empty", {}, R"({"className":"TEmpty"})"},
           {"Maybe", {}, "null"},
           {"Maybe", {.Query = "given=true"}, "4"},
           {"Divide", {.Query = "a=7&b=2"}, R"({"divideResult":3,"rest":1})"},
           {"Split", {.Query = "text=abc"}, R"({"head":"a","tail":"bc"})"},
           {"Bump", {.Query = "count=4"}, R"({"bumpResult":50,"count":5,"note":"was 4"})"},
       }) {
    EXPECT_EQ(CallJSON(c.Member, c.Call).Text, c.JSON) << c.Member;
  }
  const TAnswer empty = CallJSON("Nothing", {.Accept = "text/xml"});
  // Start and end are compared apart, because further namespace declarations may stand between
  // them.
  EXPECT_TRUE(empty.Text.starts_with("<Nothing xmlns=\"urn:shop\"")) << empty.Text;
  EXPECT_TRUE(empty.Text.ends_with("></Nothing>")) << empty.Text;
  // With output parameters the XML gets an outer element, and the namespace declarations move to
  // the result inside it.
  EXPECT_EQ(CallJSON("Divide", {.Query = "a=7&b=2", .Accept = "application/xml"}).Text,
            R"(<Divide><DivideResult xmlns="urn:shop" xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
            R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">3</DivideResult><Rest>1</Rest></Divide>)");
}

TEST_F(JSONInvoker, EnumerationsAndSetsComeByNameOrderOrObject) {
  for (std::string_view query :
       {"shade=shGreen", "shade=1", R"(shade={"asInt":1})", R"(shade={"asString":"shGreen"})"}) {
    // Searches for the element's text, as the start tag carries namespace attributes that do not
    // matter here.
    EXPECT_EQ(CallJSON("Paint", {.Query = std::string(query), .Accept = "text/xml"}).Text.find(">shGreen<") !=
                  std::string::npos,
              true)
        << query;
  }
  EXPECT_EQ(CallJSON("Paint", {.Body = R"({"shade": {"asInt": 2}})"}).Text,
            R"({"className":"TShade","asString":"shBlue","asInt":2})");
  // TShade has the orders 0 to 2, so 7 is out of range just as pink is no name. Both get the same
  // message, and so does the order 9 inside an object.
  for (std::string_view shade : {"7", "pink"}) {
    EXPECT_RAISES(
        CallJSON("Paint", {.Query = "shade=" + std::string(shade)}),
        Format("Exception: Failed to deserialize the value \"%s!\r\nNo matching enumeration value found.", shade));
  }
  EXPECT_RAISES(CallJSON("Paint", {.Body = R"({"shade": {"asInt": 9}})"}),
                "Exception: Failed to deserialize the value \"9!\r\nNo matching enumeration value found.");
  EXPECT_EQ(CallJSON("Flag", {.Query = "flag=TRUE"}).Text, "true");
  EXPECT_EQ(CallJSON("Flag", {.Body = R"({"flag":"no"})"}).Text, "false");
  // A set travels as a bit mask: 5 is 1 + 4, the bits of orders 0 and 2, which are shRed and
  // shBlue. In the next line shGreen alone gives 2.
  EXPECT_NE(CallJSON("Mix", {.Query = "shades=5"}).Text.find("[shRed,shBlue]"), std::string::npos);
  EXPECT_NE(CallJSON("Mix", {.Body = R"({"shades":"[shGreen]"})"}).Text.find(R"("asInt":2)"), std::string::npos);
  // What an answer holds can be sent again: names without their prefix, and the object of an answer.
  for (std::string_view size :
       {R"("Small")", R"("szSmall")", R"({"className":"TSize","asString":"Small","asInt":0})"}) {
    // Each spelling must be read as szSmall, since Grow turns just that value into szLarge.
    EXPECT_EQ(CallJSON("Grow", {.Body = R"({"size":)" + std::string(size) + "}"}).Text,
              R"({"className":"TSize","asString":"Large","asInt":1})")
        << size;
  }
  for (std::string_view sizes : {R"("[Large]")", R"("[szLarge]")", R"({"asString":"[Large]","asInt":2})", "2"}) {
    EXPECT_EQ(CallJSON("Sizes", {.Body = R"({"sizes":)" + std::string(sizes) + "}"}).Text,
              R"({"className":"SetOfTSize","asString":"[Large]","asInt":2})")
        << sizes;
  }
}

TEST_F(JSONInvoker, ObjectArgumentsAreReadAndMayBeOfADescendant) {
  // A className in the data is looked up among registered types, so this has to come before the
  // call that names TGiftNote.
  QzRegisterType<TGiftNote>();
  EXPECT_EQ(CallJSON("Read", {.Body = R"({"note": {"text": "hi", "stars": 2}})"}).Text, R"("TNote:hi:2")");
  EXPECT_EQ(CallJSON("Read", {.Body = R"({"note": {"className": "TGiftNote", "text": "hi"}})"}).Text,
            R"("TGiftNote:hi:0")");
  // Only the declared class or a registered descendant is made.
  EXPECT_EQ(CallJSON("Read", {.Body = R"({"note": {"className": "TServer", "text": "hi"}})"}).Text, R"("TNote:hi:0")");
  EXPECT_EQ(CallJSON("Read", {.Query = R"(note={"text":"q"})"}).Text, R"("TNote:q:0")");
  // The body's object replaces the query's.
  EXPECT_EQ(CallJSON("Read", {.Query = R"(note={"text":"q"})", .Body = R"({"note":{"stars":1}})"}).Text,
            R"("TNote::1")");
  EXPECT_EQ(CallJSON("Anything", {.Query = "value=abc"}).Text, R"("abc")");
  // A TValue parameter declares no class, so the data's className decides; the text of an object
  // value is its class name.
  EXPECT_EQ(CallJSON("Anything", {.Body = R"({"value": {"className": "TNote", "text": "x"}})"}).Text, R"("TNote")");
  // Data never makes a component, which would join an owner or a registry as it is made.
  QzRegisterType<TServer>();
  EXPECT_EQ(CallJSON("Kind", {.Body = R"({"object": {"className": "TGiftNote"}})"}).Text, R"("TGiftNote")");
  // TServer is registered by now, yet the declared TObject is made in its place. The TValue below
  // has no declared class to fall back on and stays empty.
  EXPECT_EQ(CallJSON("Kind", {.Body = R"({"object": {"className": "TServer"}})"}).Text, R"("TObject")");
  EXPECT_EQ(CallJSON("Anything", {.Body = R"({"value": {"className": "TServer"}})"}).Text, R"("")");
  EXPECT_EQ(CallJSON("Anything", {.BodyType = "text/xml",
                                  .Body = R"(<Anything><Value xmlns:i="http://www.w3.org/2001/XMLSchema-instance" )"
                                          R"(i:type="TServer"/></Anything>)"})
                .Text,
            R"("")");
}

TEST_F(JSONInvoker, ArraysAreReadAndWritten) {
  // The array inside skipped must not reach the parameter of the same name: 1 + 2 + 3 is 6, and a
  // leak would change the sum.
  EXPECT_EQ(CallJSON("Sum", {.Body = R"({"values": [1, 2, 3], "skipped": {"values": [9]}})"}).Text, "6");
  EXPECT_EQ(CallJSON("Sum", {.Query = "values=[4,5]"}).Text, "9");
  EXPECT_EQ(
      CallJSON("Sum", {.BodyType = "application/xml", .Body = "<Sum><Values><int>1</int><int>2</int></Values></Sum>"})
          .Text,
      "3");
  EXPECT_EQ(CallJSON("Numbers").Text, "[1,2]");
}

// Add declares no header, so the one filled is the invoker's own TQzSessionHeader, which the body
// names without its TQz. No Invoke is needed, as Initialize already reads the body.
TEST_F(JSONInvoker, AMemberNamedLikeTheHeaderClassFillsTheHeader) {
  TQzJSONInvoker invoker(&Server, &Shop, "Shop");
  const auto body = Body("application/json", R"({"sessionHeader": {"sessionId": "s-9"}, "a": 1, "b": 2})");
  invoker.Initialize("Add", nullptr, nullptr, body.get());
  EXPECT_EQ(static_cast<TQzSessionHeader*>(invoker.GetMethodHeader())->SessionId, "s-9");
}

TEST_F(JSONInvoker, ABadValueNamesItself) {
  // Array items go to parameters by position, so the third value has nowhere to go, and the
  // message quotes it.
  EXPECT_RAISES(CallJSON("Add", {.Body = "[1, 2, 3]"}),
                "Exception: Failed to deserialize the value \"3!\r\nNo argument found to store the value in.");
  EXPECT_THROW(CallJSON("Add", {.Body = R"({"a": "x"})"}), Exception);
  // The object is never closed, so the text ends too early.
  EXPECT_THROW(CallJSON("Add", {.Body = R"({"a": 1)"}), Exception);
}

TEST_F(JSONInvoker, MalformedInputRaisesAndLeavesNothingBehind) {
  // Read makes its note while binding, before the body is parsed, so a failure halfway has to free
  // it. The final comparison proves that.
  const int before = TNote::Alive;
  struct Case {
    std::string_view Member;
    TJSONCall Call;
  };
  // The two rows of 5000 brackets must end in an exception and not in an exhausted stack. The mask
  // 255 has bits beyond the three shades, whose largest mask is 7, and 99999999999 does not fit a
  // 32-bit integer. Other rows give a kind of value that the parameter cannot hold, such as an
  // array for a record.
  for (const Case& c : std::initializer_list<Case>{
           {"Add", {.Body = std::string(5000, '[')}},
           {"Read", {.Body = R"({"note": )" + std::string(5000, '{')}},
           {"Read", {.Body = R"({"note": {"text": "a", "stars": "many"}})"}},
           {"Read", {.Body = R"({"note": 5})"}},
           {"Read", {.BodyType = "text/xml", .Body = "<Read><Note><Bogus>1</Bogus></Note></Read>"}},
           {"Read", {.BodyType = "text/xml", .Body = "<Read><Note><Text>a</Text>"}},
           {"Move", {.Body = R"({"point": [1, 2]})"}},
           {"Sum", {.Body = R"({"values": {"a": 1}})"}},
           {"Mix", {.Query = "shades=255"}},
           {"Mix", {.Query = "shades=[pink]"}},
           {"Paint", {.Body = R"({"shade": "{"})"}},
           {"Paint", {.Body = R"({"shade": "\u0001"})"}},
           {"Echo", {.Query = "text=%ff%fe"}},
           {"Echo", {.Query = "%7B%22text"}},
           {"Add", {.BodyType = "text/xml", .Body = R"(<!DOCTYPE a [<!ENTITY e "1">]><Add><A>&e;</A></Add>)"}},
           {"Add", {.BodyType = "text/xml", .Body = "<Add><A>1<x/></A></Add>"}},
           {"Add", {.Path = "99999999999/1"}},
           {"Upload", {.BodyType = "text/plain", .Body = "!!!not Base64"}},
       }) {
    EXPECT_THROW(CallJSON(c.Member, c.Call), Exception) << c.Member << " " << c.Call.Query << c.Call.Body;
  }
  EXPECT_EQ(TNote::Alive, before);
}

TEST_F(JSONInvoker, AStreamParameterTakesARawOrBase64BodyFromItsStart) {
  // The length is given because a string built from the literal alone would stop at the zero byte.
  // All three bytes have to arrive.
  EXPECT_EQ(CallJSON("Upload", {.BodyType = "application/octet-stream", .Body = std::string("a\0b", 3)}).Text,
            R"("a\u0000b")");
  // The content type decides the decoding: text/plain is taken as Base64, whereas the octet stream
  // above is taken as it is.
  EXPECT_EQ(CallJSON("Upload", {.BodyType = "text/plain; charset=utf-8", .Body = "aGVsbG8="}).Text, R"("hello")");
  // In an XML body it is an element's Base64 text, as in SOAP.
  EXPECT_EQ(CallJSON("Upload", {.BodyType = "text/xml", .Body = "<Upload><Data>aGVsbG8=</Data></Upload>"}).Text,
            R"("hello")");
  // Other bodies do not reach it.
  EXPECT_EQ(CallJSON("Upload", {.BodyType = "image/png", .Body = "{}"}).Text, R"("")");
}

TEST_F(JSONInvoker, AMimeTypeParameterChoosesTheTypeOfTheAnswer) {
  // The method names image/png itself. As the caller accepts anything, that type is answered with
  // the raw bytes.
  const TAnswer image = CallJSON("Download", {.Query = "text=PNG", .Accept = "*/*"});
  EXPECT_EQ(image.ContentType, "image/png");
  EXPECT_EQ(image.Text, "PNG");
  // A caller who asks for text/plain keeps that type, and the bytes are sent in Base64: PNG
  // becomes UE5H.
  const TAnswer text = CallJSON("Download", {.Query = "text=PNG", .Accept = "text/plain"});
  EXPECT_EQ(text.ContentType, "text/plain");
  EXPECT_EQ(text.Text, "UE5H");
  for (const std::string_view member : {"Opaque", "SelfWriting"}) {
    // Both results are interfaces. Even the one that can serialize itself does not count as a
    // compatible result beside a MimeType parameter.
    EXPECT_RAISES(CallJSON(member),
                  "Exception: A MimeType argument has been specified, but no compatible resulttype was found!")
        << member;
  }
  // Without that parameter a stream is written in Base64.
  EXPECT_EQ(CallJSON("Bytes").Text, R"({"data":"aGk="})");
  EXPECT_TRUE(CallJSON("Bytes", {.Accept = "text/xml"}).Text.ends_with(">aGk=</Bytes>"));
  // Here the method's own type, application/xml, decides how the returned object is written,
  // although the caller accepts JSON.
  const TAnswer typed = CallJSON("Typed");
  EXPECT_EQ(typed.ContentType, "application/xml");
  EXPECT_NE(typed.Text.find("<Text xsi:type=\"xsd:string\">typed</Text>"), std::string::npos) << typed.Text;
}

}  // namespace
}  // namespace qz::shop
