/*
 * Checks that values written as JSON or XML give the exact expected text and can be read back.
 * Fill, OrderJSON and OrderXML describe one and the same order, so a change to one of them needs
 * the matching change in the other two. Values read back are mostly compared by writing them again
 * as JSON, even after a trip through XML, since JSON shows the class, the order of members and
 * whether a value is a number or a text. Where XML carries less than JSON, as for the bytes of a
 * stream or the simple values in a TValue, the expected text says so.
 */
#include <functional>

#include "Fixture.h"
#include "Platform/rtl/Text.h"
#include "xml/uQzJSON.h"
#include "xml/uQzXMLUtils.h"

namespace qz::model {
namespace {

// Missing and Nothing appear in the expected texts but are not set here: they show how an unset
// value and a null object are written, in JSON as null and {}. Count is set to 0 to show that a
// zero is still written.
void Fill(TOrder& order) {
  order.Limits = {INT8_MIN, INT16_MIN, INT32_MIN, INT64_MIN, UINT8_MAX, UINT16_MAX, UINT32_MAX, UINT64_MAX};
  order.Weight = 0.5;
  order.Price = -1.25e20;
  order.Paid = true;
  order.Note = "\"a/b\" <&> \xF0\x9F\x98\x80\n";
  order.Wide = u"é";
  order.Color = TColor::clGreen;
  // The set is written as a bit mask of the ordinals: clRed is 0 and clBlue is 40, so 2^0 + 2^40 =
  // 1099511627777. This fails if the mask is ever computed in 32 bits.
  order.Colors = {TColor::clRed, TColor::clBlue};
  order.Day = EncodeDate(2024, 5, 9);
  order.Hour = EncodeTime(22, 1, 2, 3);
  order.Placed = EncodeDateTime(2024, 5, 9, 22, 1, 2);
  // Takes the day count of Placed, so it must come after the line that sets Placed. Both members
  // then show the same clock time, and only this one is written with a Z.
  order.Stamp = TQzUTCDateTime(order.Placed.Days);
  order.Extra = "1<\"2\"";
  order.Pair = {7, 8};
  order.Path = {{1, 2}, {3, 4}};
  order.Tags = {"a", "", "[]"};
  order.Items.Add(std::make_unique<TItem>("pen"));
  // A TBox in a list of TItem must keep its own class: JSON names it in className, and XML keeps
  // the element name TItem but gives TBox as the xsi:type.
  order.Items.Add(std::make_unique<TBox>("ink"));
  for (const char* line : {"x & \"y\"", "", " "}) order.Lines.Add(line);
  // Three 0xFF bytes and "!" encode to ////IQ==, which covers both the slash, escaped in JSON, and
  // the padding. The "!" also ends the last hex escape; a hex digit in its place would become part
  // of that escape.
  order.Scan.WriteBuffer("\xFF\xFF\xFF!");
  order.Count = 0;
  // JSON splits the duration into months and seconds: 1 year and 2 months make 14, and 1 hour
  // makes 3600. XML keeps the text as it is.
  order.Wait = "P1Y2MT1H";
  order.Key = ByteString("aGk=");
  order.Gift = std::make_unique<TBox>("toy");
  order.Link = std::make_unique<TNode>();
  // Closes a cycle from the order to its node and back. The expected texts have no Back member, so
  // a writer that followed this pointer would fail the comparison or never end.
  order.Link->Back = &order;
}

const std::string OrderJSON =
    R"({"className":"TOrder","limits":{"className":"TIntegers","i8":-128,"i16":-32768,"i32":-2147483648,)"
    R"("i64":-9223372036854775808,"u8":255,"u16":65535,"u32":4294967295,"u64":18446744073709551615},)"
    R"("weight":0.5,"price":-1.25E20,"paid":true,"note":"\"a\/b\" <&> \uD83D\uDE00\n","wide":"é",)"
    R"("color":{"className":"TColor","asString":"Green","asInt":1},)"
    R"("colors":{"className":"SetOfTColor","asString":"[Red,Blue]","asInt":1099511627777},)"
    R"("day":"2024-05-09","hour":"22:01:02.003","placed":"2024-05-09T22:01:02.000",)"
    R"("stamp":"2024-05-09T22:01:02.000Z","extra":"1<\"2\"","pair":[7,8],)"
    R"("path":[{"className":"TPoint","x":1,"y":2},{"className":"TPoint","x":3,"y":4}],"tags":["a","","[]"],)"
    R"("items":[{"className":"TItem","name":"pen"},{"className":"TBox","size":1,"name":"ink"}],)"
    R"("lines":{"className":"TStringList","items":["x & \"y\"",""," "]},)"
    R"("scan":{"className":"TMemoryStream","data":"\/\/\/\/IQ=="},"count":0,"missing":null,)"
    R"("wait":{"className":"TQzDuration","negative":false,"monthts":14,"seconds":3600},"key":"aGk=",)"
    R"("gift":{"className":"TBox","size":1,"name":"toy"},"nothing":{},"link":{"className":"TNode","next":{}}})";

// "@" stands for ` xsi:type=`.
const std::string OrderXML = ReplaceAll(
    R"(<object xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")"
    R"(@"TOrder" xmlns="urn:test-serialization"><Limits@"TIntegers"><I8@"xsd:byte">-128</I8>)"
    R"(<I16@"xsd:short">-32768</I16><I32@"xsd:int">-2147483648</I32><I64@"xsd:long">-9223372036854775808</I64>)"
    R"(<U8@"xsd:unsignedByte">255</U8><U16@"xsd:unsignedShort">65535</U16><U32@"xsd:unsignedInt">4294967295</U32>)"
    R"(<U64@"xsd:unsignedLong">18446744073709551615</U64></Limits>)"
    R"(<Weight@"xsd:float">0.5</Weight><Price@"xsd:double">-1.25E20</Price><Paid@"xsd:boolean">true</Paid>)"
    R"(<Note@"xsd:string">&quot;a/b&quot; &lt;&amp;&gt; 😀&#10;</Note><Wide@"xsd:string">é</Wide>)"
    R"(<Color@"TColor" value="1">Green</Color><Colors@"SetOfTColor" value="1099511627777">[Red,Blue]</Colors>)"
    R"(<Day@"xsd:date">2024-05-09</Day><Hour@"xsd:time">22:01:02.003</Hour>)"
    R"(<Placed@"xsd:dateTime">2024-05-09T22:01:02.000</Placed><Stamp@"xsd:dateTime">2024-05-09T22:01:02.000Z</Stamp>)"
    R"(<Extra@"xsd:string">1&lt;&quot;2&quot;</Extra>)"
    R"(<Pair@"ArrayOfInt"><int@"xsd:int">7</int><int@"xsd:int">8</int></Pair>)"
    R"(<Path@"ArrayOfTPoint"><TPoint@"TPoint"><X@"xsd:int">1</X><Y@"xsd:int">2</Y></TPoint>)"
    R"(<TPoint@"TPoint"><X@"xsd:int">3</X><Y@"xsd:int">4</Y></TPoint></Path>)"
    R"(<Tags@"ArrayOfString"><string@"xsd:string">a</string><string@"xsd:string"></string>)"
    R"(<string@"xsd:string">[]</string></Tags>)"
    R"(<Items@"ArrayOfTItem"><TItem@"TItem"><Name@"xsd:string">pen</Name></TItem>)"
    R"(<TItem@"TBox"><Size@"xsd:int">1</Size><Name@"xsd:string">ink</Name></TItem></Items>)"
    R"(<Lines@"TStringList"><item@"xsd:string">x &amp; &quot;y&quot;</item><item@"xsd:string"></item>)"
    R"(<item@"xsd:string">&#32;</item></Lines><Scan@"TMemoryStream"></Scan>)"
    R"(<Count@"xsd:int">0</Count><Missing@"xsd:int" xsi:nil="true"/><Wait@"xsd:string">P1Y2MT1H</Wait>)"
    R"(<Key@"xsd:string">aGk=</Key><Gift@"TBox"><Size@"xsd:int">1</Size><Name@"xsd:string">toy</Name></Gift>)"
    R"(<Nothing@"TItem" xsi:nil="true"/><Link@"TNode"><Next@"TNode" xsi:nil="true"/></Link></object>)",
    "@", " xsi:type=");

// Feeds the text to the command on standard input and takes exit status 0 as acceptance. The
// command must be installed where the tests run, or the result is false.
bool IsAcceptedBy(const std::string& command, std::string_view text) {
  const test::ScratchFolder folder;
  WriteFile(folder / "text", text);
  return test::RunCommand(command + " < " + folder / "text").Status == 0;
}

TEST(RoundTrip, EveryKindOfMemberIsWrittenAsTheEncodingsSay) {
  TOrder order;
  Fill(order);
  EXPECT_EQ(QzSerialize(sfJSON, order), OrderJSON);
  EXPECT_EQ(QzSerialize(sfXML, order), OrderXML);
  // Fill left the stream at its end, after 4 bytes. Writing must put out the whole content in JSON
  // and still leave the position where it was.
  EXPECT_EQ(order.Scan.GetPosition(), 4);
  // Parsers independent of this library confirm that the expected texts themselves are well
  // formed, which comparing the library with its own output can't show.
  EXPECT_TRUE(IsAcceptedBy("python3 -m json.tool", OrderJSON));
  EXPECT_TRUE(IsAcceptedBy("xmllint --noout -", OrderXML));
}

TEST(RoundTrip, EveryKindOfMemberIsReadBack) {
  const test::ScopedEnvironment zone("TZ", "Asia/Tokyo");  // The UTC member must not shift.
  TOrder fromJSON, fromXML;
  QzDeserialize(sfJSON, fromJSON, OrderJSON);
  QzDeserialize(sfXML, fromXML, OrderXML);
  for (TOrder* order : {&fromJSON, &fromXML}) {
    // The back pointer is not in the text, so reading leaves it null. It is set again below so
    // that the second writing faces the same cycle as the first.
    EXPECT_EQ(order->Link->Back, nullptr);
    order->Link->Back = order;
  }
  EXPECT_EQ(QzSerialize(sfJSON, fromJSON), OrderJSON);
  // The XML form of the stream is an empty element, so the order read from XML has lost those
  // bytes. The rest must match, hence the expected JSON with just the data blanked out.
  EXPECT_EQ(QzSerialize(sfJSON, fromXML), ReplaceAll(OrderJSON, R"(\/\/\/\/IQ==)", ""));
}

TEST(RoundTrip, AccessorsListsAndSimpleValueObjects) {
  TOddities source;
  source.SetScores({1, 2});
  source.SetBest(std::make_unique<TBox>("best"));
  source.SetTint(TColor::clBlue);
  source.SetAny("a\"&");
  source.Palette.Items = {TColor::clGreen, TColor::clRed};
  source.Spare = std::make_unique<TObjectList<TItem>>();
  // Null entries are placed in the list, in the first slot of Shelf and in the middle of Readings.
  // They must come back in place: dropping one would shift those after it.
  source.Spare->Add(nullptr);
  source.Spare->Add(std::make_unique<TBox>());
  source.Shelf.resize(2);
  source.Shelf[1] = std::make_unique<TBox>();
  source.Readings = {1, {}, 3};
  source.Mixed = {int64_t{1}, "two", true, 2.5, uint64_t{UINT64_MAX}};
  source.Discount = MakeRef<TPercent>();
  source.Discount->Text = "<\"5\">";
  source.Markup = QzXMLString("a &amp; <b c=\"1\">d</b> <e></e><![CDATA[&]]>");

  const std::string json = QzSerialize(sfJSON, source);
  EXPECT_TRUE(json.starts_with(R"({"className":"TOddities","marks":[1,2],"best":{"className":"TBox")")) << json;
  EXPECT_NE(json.find(R"("readings":[1,null,3],"mixed":[1,"two",true,2.5,18446744073709551615],"discount":"<\"5\">")"),
            json.npos);
  for (const auto format : {sfJSON, sfXML}) {
    // No target type is given, so the class to create has to come from the text itself: className
    // in JSON, xsi:type in XML.
    const auto copy = QzCreateFrom(format, QzSerialize(format, source));
    // Comparing in JSON also checks the kinds in Mixed: an XML reader that returned the number 1
    // as text would give "1" in quotes here.
    EXPECT_EQ(QzSerialize(sfJSON, copy), json);
  }
}

// After follows the two dictionaries so that a reader that stops too early or too late at the end
// of a dictionary loses or garbles it.
struct TShelf : TObject {
  TObjectDictionary<std::string, std::unique_ptr<TItem>> Boxes;
  TObjectDictionary<TColor, TPoint> Spots;
  std::string After;
  QZ_CLASS(TShelf) {
    // The order of these calls is the order of the members in the output. Of the qualified name,
    // only the part after the dot shows up as className.
    t.Name("Shop.TShelf").Property<&TShelf::Boxes>("Boxes").Property<&TShelf::Spots>("Spots");
    t.Property<&TShelf::After>("After");
  }
};

TEST(RoundTrip, ADictionaryIsReadBackWithWhatFollowsIt) {
  TShelf shelf;
  shelf.Boxes.Items["big"] = std::make_unique<TBox>("b");
  shelf.Boxes.Items["none"] = nullptr;
  shelf.Spots.Items[TColor::clBlue] = {1, 2};
  shelf.After = "end";
  const std::string json = QzSerialize(sfJSON, shelf);
  EXPECT_EQ(json, R"({"className":"TShelf","boxes":[{"className":"TSchemaPair","key":"big","value":)"
                  R"({"className":"TBox","size":1,"name":"b"}},{"className":"TSchemaPair","key":"none","value":{}}],)"
                  R"("spots":[{"className":"TSchemaPair","key":{"className":"TColor","asString":"Blue","asInt":40},)"
                  R"("value":{"className":"TPoint","x":1,"y":2}}],"after":"end"})");
  for (const auto format : {sfJSON, sfXML}) {
    TShelf copy;
    // Reading adds to a dictionary without clearing it: "kept" stays beside "big" and "none",
    // which makes 3 entries. It is erased before the comparison because the source never had it.
    copy.Boxes.Items["kept"] = std::make_unique<TItem>("k");
    QzDeserialize(format, copy, QzSerialize(format, shelf));
    EXPECT_EQ(copy.Boxes.Items.size(), 3u);
    EXPECT_EQ(copy.Boxes.Items.erase("kept"), 1u);
    EXPECT_EQ(QzSerialize(sfJSON, copy), json);
  }

  // A key that comes again gets the later value; the whole dictionary may be the root.
  TShelf repeated;
  // "Red" and 0 are the same key, by name and by ordinal. The second value replaces the first
  // instead of being merged into it, so the result is {0, 2} and not {1, 2}.
  QzDeserialize(sfJSON, repeated, R"({"spots":[{"key":"Red","value":{"x":1}},{"key":0,"value":{"y":2}}]})");
  EXPECT_EQ(repeated.Spots.Items.at(TColor::clRed), (TPoint{0, 2}));
  decltype(shelf.Boxes) root;
  QzDeserialize(sfXML, root, QzSerialize(sfXML, shelf.Boxes));
  EXPECT_EQ(QzSerialize(sfJSON, root), QzSerialize(sfJSON, shelf.Boxes));
}

template <class T>
void ExpectRootRoundTrip(const T& value, std::string_view json, std::string_view xml) {
  EXPECT_EQ(QzSerialize(sfJSON, value), json);
  EXPECT_EQ(Written(sfXML, value, {"excludenamespaces"}), xml);
  T fromJSON{}, fromXML{};
  QzDeserialize(sfJSON, fromJSON, json);
  QzDeserialize(sfXML, fromXML, xml);
  EXPECT_EQ(QzSerialize(sfJSON, fromJSON), json);
  EXPECT_EQ(QzSerialize(sfJSON, fromXML), json);
}

TEST(RoundTrip, AnyValueCanBeTheRoot) {
  ExpectRootRoundTrip(42, "42", "42");
  ExpectRootRoundTrip(std::string("a<"), "\"a<\"", "a&lt;");
  ExpectRootRoundTrip(TXsInt(5), "5", "5");
  ExpectRootRoundTrip(TColor::clBlue, R"({"className":"TColor","asString":"Blue","asInt":40})", "Blue");
  ExpectRootRoundTrip(TPoint{1, 2}, R"({"className":"TPoint","x":1,"y":2})", "<record><X>1</X><Y>2</Y></record>");
  ExpectRootRoundTrip(std::vector{1, 2}, "[1,2]", "<array><int>1</int><int>2</int></array>");
  ExpectRootRoundTrip(std::make_unique<TItem>("a"), R"({"className":"TItem","name":"a"})",
                      "<object><Name>a</Name></object>");

  TObjectList<TItem> list;
  list.Add(std::make_unique<TItem>("a"));
  ExpectRootRoundTrip(list, R"({"className":"TObjectListOfTItem","items":[{"className":"TItem","name":"a"}]})",
                      "<object><Items><TItem><Name>a</Name></TItem></Items></object>");

  // An empty TValue and a null object pointer differ in JSON: the first is null, the second an
  // empty object.
  EXPECT_EQ(QzSerialize(sfJSON, TValue()), "null");
  EXPECT_EQ(QzSerialize(sfJSON, static_cast<TItem*>(nullptr)), "{}");
  EXPECT_EQ(QzValToXML(TPoint{1, 2}), QzSerialize(sfXML, TPoint{1, 2}));
}

// A member that held "before" and has read the value back, in JSON.
template <class T>
std::string ReadBackFromXML(const std::string& text) {
  // Starting from "before" tells a member that was never assigned from one that was read as empty
  // or blank.
  TOne<T> back{T(std::string("before"))};
  QzDeserialize(sfXML, back, QzSerialize(sfXML, TOne<T>{T(text)}));
  return Bare(sfJSON, back);
}

TEST(RoundTrip, XMLKeepsATextOfWhiteSpaceAlone) {
  // The text, and the content of its element. Readers take blanks alone between tags for layout.
  const std::pair<std::string, std::string_view> cases[] = {
      {" ", "&#32;"},         {"   ", "&#32;  "}, {"\t", "&#9;"},   {"\n", "&#10;"},
      {"\r\n", "&#13;&#10;"}, {" \t", " &#9;"},   {"  a ", "  a "}, {"", ""},
  };
  for (const auto& [text, content] : cases) {
    EXPECT_EQ(Bare(sfXML, TOne<std::string>{text}), Format("<V>%s</V>", content));
    EXPECT_EQ(QzSerialize(sfXML, text), content);
    // An empty text leaves the member as it was.
    const std::string json = Bare(sfJSON, TOne<std::string>{text.empty() ? "before" : text});
    EXPECT_EQ(ReadBackFromXML<std::string>(text), json) << QzStrToJSON(text);
    if (text.empty()) continue;
    EXPECT_EQ(ReadBackFromXML<TXsString>(text), json) << QzStrToJSON(text);
    EXPECT_EQ(ReadBackFromXML<TValue>(text), json) << QzStrToJSON(text);
    EXPECT_EQ(ReadBackFromXML<Variant>(text), json) << QzStrToJSON(text);
    std::string root;
    QzDeserialize(sfXML, root, QzSerialize(sfXML, text));
    EXPECT_EQ(root, text) << QzStrToJSON(text);
  }
}

TEST(RoundTrip, ATValueThatHoldsARecordOrAnObjectReadsBackAsThatType) {
  TOne<TValue> record{TPoint{3, 4}};
  TOne<std::vector<TValue>> elements{{TValue(TPoint{5, 6}), TValue(std::make_unique<TItem>("e"))}};
  TOddities oddities;
  oddities.SetAny(TValue(std::make_unique<TItem>("s")));  // Through a setter.
  for (const auto format : {sfJSON, sfXML}) {
    TOne<TValue> recordBack;
    QzDeserialize(format, recordBack, QzSerialize(format, record));
    // Asserts instead of expecting, so that the test ends here if the value came back as another
    // type and Get<TPoint> is not reached.
    ASSERT_TRUE(recordBack.V.TryGet<TPoint>()) << QzSerialize(format, record);
    EXPECT_EQ(recordBack.V.Get<TPoint>(), (TPoint{3, 4}));

    TOne<std::vector<TValue>> elementsBack;
    QzDeserialize(format, elementsBack, QzSerialize(format, elements));
    EXPECT_EQ(QzSerialize(sfJSON, elementsBack), QzSerialize(sfJSON, elements)) << QzSerialize(format, elements);

    TOddities odditiesBack;
    QzDeserialize(format, odditiesBack, QzSerialize(format, oddities));
    EXPECT_EQ(QzSerialize(sfJSON, odditiesBack), QzSerialize(sfJSON, oddities));
  }
}

// XML tells what a TValue held only by the xsi:type of its element, at the root as in a member. An array comes back as
// TValues, whose simple values XML reads as text.
TEST(RoundTrip, ATValueReadsBackTheRecordObjectOrArrayThatItHeldAtTheRootToo) {
  // Pairs a maker with the JSON expected after a trip through XML. A maker is used because the
  // loop needs a new value for the member and for the root in each format.
  const std::pair<std::function<TValue()>, const char*> cases[] = {
      {[] {
         return TValue(TPoint{3, 4});
       },
       R"({"className":"TPoint","x":3,"y":4})"},
      {[] {
         return TValue(std::vector{1, 2});
       },
       R"(["1","2"])"},
      {[] {
         return TValue(std::vector{TPoint{5, 6}});
       },
       R"([{"className":"TPoint","x":5,"y":6}])"},
      {[] { return TValue(std::make_unique<TItem>("i")); }, R"({"className":"TItem","name":"i"})"},
  };
  for (const auto& [make, xmlBack] : cases) {
    const TOne<TValue> member{make()};
    for (const auto format : {sfJSON, sfXML}) {
      // JSON keeps numbers as numbers, so its expected text is that of the source: [1,2] comes
      // back as [1,2]. After XML the same array is ["1","2"], which is why the table's text is
      // used there.
      const std::string expected =
          format == sfXML ? Format(R"({"className":"TOne","v":%s})", xmlBack) : QzSerialize(sfJSON, member);
      const std::string text = QzSerialize(format, member);
      TOne<TValue> memberBack;
      QzDeserialize(format, memberBack, text);
      EXPECT_EQ(QzSerialize(sfJSON, memberBack), expected) << text;

      const TValue root = make();
      const std::string rootText = QzSerialize(format, TValueRef::Of(root));
      TOne<TValue> rootBack;
      // Reads the root into the V of a TOne, so that the result can be compared with the same
      // expected text as the member above.
      QzDeserialize(format, TValueRef::Of(rootBack.V), rootText);
      EXPECT_EQ(QzSerialize(sfJSON, rootBack), expected) << rootText;
    }
  }
  // A simple value is its bare text, which XML reads back as a string.
  const TValue written(std::string("7 < 8"));
  TValue text;
  QzDeserialize(sfXML, TValueRef::Of(text), QzSerialize(sfXML, TValueRef::Of(written)));
  EXPECT_EQ(text.TryGet<std::string>() ? *text.TryGet<std::string>() : "not a string", "7 < 8");
}

TEST(RoundTrip, ALongOutputReachesTheStreamWhole) {
  // One point takes 34 characters, so the text has 5000 * 34 + 4999 commas + 2 brackets = 175001
  // characters. That is long enough to show a loss where a writer passes its output on in pieces.
  const std::vector<TPoint> points(5000, {1, 2});
  std::vector<TPoint> copy;
  const std::string json = QzSerialize(sfJSON, points);
  EXPECT_EQ(json, "[" + Join(std::vector<std::string>(5000, R"({"className":"TPoint","x":1,"y":2})"), ",") + "]");
  QzDeserialize(sfJSON, copy, json);
  EXPECT_EQ(copy, points);
}

TEST(RoundTrip, AJSONDocumentIsItsOwnText) {
  const std::string json = R"({"a": [1, {"b": null}]})";
  Ref<TQzJSONDocument> document;
  QzDeserialize(sfJSON, document, json);
  ASSERT_TRUE(document);
  // The blanks after the colons and commas must survive: the document gives back its text as it
  // was read, not a compact form built anew.
  EXPECT_EQ(QzSerialize(sfJSON, document), json);
  EXPECT_EQ(Bare(sfJSON, document), R"("a": [1, {"b": null}])");
}

}  // namespace
}  // namespace qz::model
