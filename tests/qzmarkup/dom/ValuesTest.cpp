/*
 * Checks both directions between an element's markup and typed values: what the getters make of
 * the text and the type and nil attributes, and which of those attributes the setters leave
 * behind. Each reading case parses a fresh element, while the writing tests keep setting one
 * element, so a step there depends on what the step before it left.
 */
#include "Documents.h"
#include "common/uQzTypes.h"

namespace qz::test {
namespace {

enum class TShade { shLight, shDark };
void Describe(Type<TShade>& t) {
  t.Name("Test.TShade").Values({{TShade::shLight, "shLight"}, {TShade::shDark, "shDark"}});
}

Ref<TQzDOMElement> Typed(std::string_view element) { return TypedRoot(element)->FirstElement(); }

TEST(DOMValues, ReadingFollowsTypeAndNil) {
  // Parsing turns &amp;lt; into &lt; once, so a getter that decoded again would return < and fail.
  // The time 12:00:00 is half a day, hence 0.5.
  for (const auto& [element, expected] : std::initializer_list<std::pair<std::string_view, Variant>>{
           {"<a/>", Variant::Null()},
           {"<a>5</a>", "5"},
           {"<a xsi:nil='1'>5</a>", Variant::Null()},
           // The attribute is there, and that is enough.
           {"<a xsi:nil='false' xsi:type='xsd:int'>5</a>", Variant::Null()},
           {"<a xsi:nil='false'>5</a>", Variant::Null()},
           {"<a xsi:type='xsd:int'>5</a>", 5},
           {"<a xsi:type='xsd:string'>&amp;lt;</a>", "&lt;"},
           {"<a xsi:type='unknown'>&amp;lt;</a>", "&lt;"},
           {"<a xsi:type='xsd:time'>12:00:00</a>", TDateTime(0.5)},
           {"<a xsi:type='xsd:base64Binary'>QQ==</a>", ByteString("QQ==")},
       }) {
    const Variant value = Typed(element)->GetAsVariant();
    // Compared apart from the value, so that the text "5" cannot pass for the integer 5 should the
    // comparison convert.
    EXPECT_EQ(value.GetType(), expected.GetType()) << element;
    EXPECT_TRUE(value == expected) << element;
  }
  EXPECT_EQ(Typed("<a xsi:type='xsd:string'>&amp;lt;</a>")->GetAsValue().AsString(), "&lt;");
  EXPECT_EQ(Typed("<a xsi:type='xsd:short'>7</a>")->GetAsValue().Get<int16_t>(), 7);
  EXPECT_TRUE(Typed("<a xsi:nil='true'>7</a>")->GetAsValue().IsEmpty());
  EXPECT_TRUE(Typed("<a xsi:nil='false' xsi:type='xsd:short'>7</a>")->GetAsValue().IsEmpty());
  EXPECT_RAISES(Typed("<a xsi:type=''/>")->GetAsValue(),
                "EQzDomException: The type attribute does not contain valid typeinfo.");
  EXPECT_EQ(Typed("<a>x</a>")->GetAsDouble(), 0);
}

TEST(DOMValues, WritingAnnotatesInSchemaMode) {
  const auto a = Typed("<a/>");
  a->SetAsInteger(5);
  EXPECT_EQ(a->GetXML(), R"(<a xsi:type="xsd:int">5</a>)");
  // Null empties the text and adds nil but keeps the type of the integer before it; the next value
  // drops nil and replaces the type.
  a->SetAsVariant(Variant::Null());
  EXPECT_EQ(a->GetXML(), R"(<a xsi:type="xsd:int" xsi:nil="true"></a>)");
  a->SetAsValue("<");
  EXPECT_EQ(a->GetXML(), R"(<a xsi:type="xsd:string">&lt;</a>)");

  a->SetAsValue(TShade::shDark);
  EXPECT_EQ(a->GetAsValue().Get<TShade>(), TShade::shDark);
  EXPECT_EQ(a->Serialize(sfJSON), R"({"a": {"className":"TShade","asString":"shDark","asInt":1}})");
  EXPECT_EQ(Typed("<a xsi:type='TShade' Value='shDark'/>")->GetAsValue().Get<TShade>(), TShade::shDark);
}

TEST(DOMValues, WithoutBothPrefixesOnlyTheTextIsWritten) {
  const auto root = Root("<r xmlns:i='http://www.w3.org/2001/XMLSchema-instance'><a i:nil='true'/></r>");
  TQzDOMElement* const a = root->FirstElement();
  a->SetAsVariant({});
  EXPECT_TRUE(a->IsNil());
  // Nil goes even though no type can be written beside the new text.
  a->SetAsBoolean(true);
  EXPECT_EQ(a->GetXML(), "<a>true</a>");

  // From here the type is written too, under the prefix i that the root already declares.
  root->GetDocument()->SetUseSchemaInstance(true);
  a->SetAsDouble(2.5);
  EXPECT_EQ(a->GetXML(), R"(<a i:type="xsd:double">2.5</a>)");
}

}  // namespace
}  // namespace qz::test
