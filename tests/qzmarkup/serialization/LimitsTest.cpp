#include <cmath>
#include <limits>

#include "Fixture.h"
#include "xml/uQzXMLDOM.h"

// Values at the limits of their types, and text that some readers refuse.

namespace qz::model {
namespace {

struct TFloats {
  double D = 0;
  float F = 0;
  TXsDouble XD;
  TXsFloat XF;
  Variant V;
};
void Describe(Type<TFloats>& t) {
  t.Name("Shop.TFloats").Field<&TFloats::D>("D").Field<&TFloats::F>("F").Field<&TFloats::XD>("XD");
  t.Field<&TFloats::XF>("XF").Field<&TFloats::V>("V");
}

bool Same(double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b); }

TEST(Limits, NumbersThatAreNotFiniteReadBack) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> cases[] = {{std::nan(""), R"("NaN")"}, {inf, R"("INF")"}, {-inf, R"("-INF")"}};
  for (const auto& [number, json] : cases) {
    const TFloats floats{number, static_cast<float>(number), number, static_cast<float>(number), number};
    EXPECT_EQ(QzSerialize(sfJSON, floats),
              Format(R"({"className":"TFloats","d":%s,"f":%s,"xD":%s,"xF":%s,"v":%s})", json, json, json, json, json));
    for (const auto format : {sfJSON, sfXML}) {
      TFloats back;
      QzDeserialize(format, back, QzSerialize(format, floats));
      EXPECT_TRUE(Same(back.D, number) && Same(back.F, number)) << json << back.D << back.F;
      EXPECT_TRUE(!back.XD.IsNull() && Same(back.XD.GetValue(), number)) << json;
      EXPECT_TRUE(!back.XF.IsNull() && Same(back.XF.GetValue(), number)) << json;
    }
  }
}

// Names that a hint gives a member, and whether a reader takes them back.
constexpr std::pair<std::string_view, bool> HintedNames[] = {
    {"a b", false},  {"1a", false},  {"a<b", false}, {"-a", false}, {"a:", false}, {"\xC3\xA9t\xC3\xA9", true},
    {"a-1.b", true}, {"p:a", false}, {"_", true},
};

template <size_t N>
struct TRenamed {
  int A = 1;
};
template <size_t N>
void Describe(Type<TRenamed<N>>& t) {
  t.Name("Shop.TRenamed").template Property<&TRenamed<N>::A>("A", SerializerHint(shoName, HintedNames[N].first));
}

template <size_t... N>
std::vector<std::string> RaisedByHintedNames(std::index_sequence<N...>) {
  return {test::Raised([] { QzSerialize(sfXML, TRenamed<N>()); })...};
}

std::string Refusal(std::string_view text) { return "EQzDomInvalidCharacter: " + std::string(text); }

std::string CharacterRefusal(uint32_t c) {
  return Refusal(Format("The character U+%04X cannot stand in an XML document!", c));
}

TEST(Limits, XMLRefusesNamesThatNoReaderTakesBack) {
  const auto withParam = [](std::string_view name, std::string_view value) {
    const auto serializer = QzCreateSerializer(sfXML, TOne<int>{1});
    serializer->SetParam(name, value);
    return test::Raised([&] { serializer->Serialize(); });
  };
  EXPECT_EQ(withParam("xsi-prefix", "x y"), Refusal("\"x y\" is not a valid XML name!"));
  EXPECT_EQ(withParam("xsd-prefix", "a:b"), Refusal("\"a:b\" is not a valid XML name!"));
  EXPECT_EQ(withParam("xsd-prefix", "1"), Refusal("\"1\" is not a valid XML name!"));
  EXPECT_EQ(withParam("xmlns", "urn:\x01"), CharacterRefusal(1));
  // Addresses are escaped, prefixes and names are refused.
  EXPECT_EQ(withParam("xmlns", "urn:<&>"), "nothing");
  EXPECT_EQ(withParam("xsi-prefix", "i-1.x"), "nothing");

  const std::vector<std::string> raised = RaisedByHintedNames(std::make_index_sequence<std::size(HintedNames)>());
  for (size_t i = 0; i < raised.size(); ++i) {
    const auto [name, isName] = HintedNames[i];
    EXPECT_EQ(raised[i], isName ? "nothing" : Refusal(Format("\"%s\" is not a valid XML name!", name))) << name;
  }
}

TEST(Limits, XMLRefusesTheCharactersThatItCannotCarryAsTheDOMDoes) {
  const Ref<TQzDOMDocument> document = TQzDOMDocument::Create();
  TQzDOMElement* element = document->CreateRootNode("a");
  std::vector<std::pair<std::string, uint32_t>> cases;
  for (uint32_t c = 0; c < 0x20; ++c) cases.emplace_back("a" + std::string(1, static_cast<char>(c)) + "b", c);
  cases.emplace_back("\xEF\xBF\xBE", 0xFFFE);
  cases.emplace_back("x\xEF\xBF\xBF", 0xFFFF);
  for (const auto& [text, c] : cases) {
    const bool isCarried = c == '\t' || c == '\n' || c == '\r';
    const std::string expected = isCarried ? "nothing" : CharacterRefusal(c);
    EXPECT_EQ(test::Raised([&] { QzSerialize(sfXML, TOne<std::string>{text}); }), expected) << c;
    EXPECT_EQ(test::Raised([&] { QzSerialize(sfXML, text); }), expected) << c;
    EXPECT_EQ(test::Raised([&] { QzSerialize(sfXML, TOne<QzXMLString>{QzXMLString(text)}); }), expected) << c;
    EXPECT_EQ(test::Raised([&] { QzSerialize(sfXML, TOne<Variant>{text}); }), expected) << c;
    // The DOM's element keeps U+0000 for now, where the serializer would have to drop it.
    if (c != 0) {
      EXPECT_EQ(test::Raised([&] { element->SetNodeValue(text); }), expected) << c;
    }
    if (isCarried) {
      EXPECT_EQ(Read<std::string>(sfXML, Bare(sfXML, text)), text) << c;
    }
  }
}

}  // namespace
}  // namespace qz::model
