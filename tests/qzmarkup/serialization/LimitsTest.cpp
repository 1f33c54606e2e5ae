#include <cmath>
#include <functional>
#include <limits>

#include "Fixture.h"
#include "qzmarkup/writers/Samples.h"
#include "xml/uQzJSON.h"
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

TEST(Limits, XMLRefusesNamesThatNoReaderTakesBack) {
  const auto withParam = [](std::string_view name, std::string_view value) {
    const auto serializer = QzCreateSerializer(sfXML, TOne<int>{1});
    serializer->SetParam(name, value);
    return test::Raised([&] { serializer->Serialize(); });
  };
  EXPECT_EQ(withParam("xsi-prefix", "x y"), Refusal("\"x y\" is not a valid XML name!"));
  EXPECT_EQ(withParam("xsd-prefix", "a:b"), Refusal("\"a:b\" is not a valid XML name!"));
  EXPECT_EQ(withParam("xsd-prefix", "1"), Refusal("\"1\" is not a valid XML name!"));
  // Prefixes that no document may declare, or declare twice.
  EXPECT_EQ(withParam("xsi-prefix", "xmlns"), "EQzDomNamespace: The prefix \"xmlns\" is reserved!");
  EXPECT_EQ(withParam("xsd-prefix", "xml"), "EQzDomNamespace: The prefix \"xml\" is reserved!");
  EXPECT_EQ(withParam("xsd-prefix", "xsi"),
            "EQzDomNamespace: The prefix \"xsi\" already stands for the namespace "
            "\"http://www.w3.org/2001/XMLSchema-instance\"!");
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
    EXPECT_EQ(test::Raised([&] { element->SetNodeValue(text); }), expected) << c;
    if (isCarried) {
      EXPECT_EQ(Read<std::string>(sfXML, Bare(sfXML, text)), text) << c;
    }
  }
}

// The first character of a text that XML 1.0 cannot carry.
char32_t FirstRefused(std::string_view text) {
  for (size_t offset = 0; offset < text.size();) {
    const size_t start = offset;
    if (const char32_t c = DecodeUtf8(text, offset); !test::IsXMLText(text.substr(start, offset - start))) return c;
  }
  return 0;
}

TEST(Limits, WhatXMLCannotCarryRaisesBeforeItsElementIsWritten) {
  // The same samples go through every writer and back elsewhere; here are those that XML cannot carry.
  size_t refused = 0;
  for (const test::TSample& sample : test::MakeSamples()) {
    if (test::IsXMLText(sample.Text)) continue;
    ++refused;
    TMemoryStream stream;
    EXPECT_EQ(test::Raised([&] { QzSerialize(sfXML, sample, stream); }), CharacterRefusal(FirstRefused(sample.Text)));
    EXPECT_EQ(stream.View().find("<Text"), std::string_view::npos) << stream.View();
    test::TSample back;
    QzDeserialize(sfJSON, back, QzSerialize(sfJSON, sample));
    EXPECT_EQ(back.Text, sample.Text);
  }
  EXPECT_GT(refused, 100u);
}

// A stack that the depth limit must leave room in; the sanitizers, and the debug builds that they run in, make every
// frame several times larger.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t SmallStack = 4 << 20;
#else
constexpr size_t SmallStack = 1 << 20;
#endif

// Runs the action on a thread with a stack of that size, and tells what it raised.
std::string RaisedOnStack(size_t stackSize, const std::function<void()>& action) {
  std::string raised;
  test::OnSmallStack([&] { raised = test::Raised(action); }, stackSize);
  return raised;
}

// A chain of nodes, freed one by one since each node's destructor would free the rest.
struct TChain {
  explicit TChain(size_t length) {
    TNode* last = &Head;
    for (size_t i = 1; i < length; ++i) last = (last->Next = std::make_unique<TNode>()).get();
  }
  ~TChain() {
    for (auto next = std::move(Head.Next); next;) next = std::move(next->Next);
  }
  TNode Head;
};

size_t Length(const TNode& node) {
  size_t length = 1;
  for (const TNode* at = &node; (at = at->Next.get());) ++length;
  return length;
}

TEST(Limits, DepthIsBoundedWithoutExhaustingASmallStack) {
  const std::string tooDeep = "EQzSerializeException: The data is nested too deeply!";
  // The root and its children make up the chain of serializers that the limit counts.
  const size_t deepest = MaxNestingDepth - 1;
  for (const auto format : {sfJSON, sfXML}) {
    const TChain chain(deepest);
    std::string text;
    EXPECT_EQ(RaisedOnStack(SmallStack, [&] { text = QzSerialize(format, chain.Head); }), "nothing");
    TChain back(1);
    EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzDeserialize(format, back.Head, text); }), "nothing");
    EXPECT_EQ(Length(back.Head), deepest);

    EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzSerialize(format, TChain(deepest + 1).Head); }), tooDeep);
    EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzSerialize(format, TChain(100'000).Head); }), tooDeep);
  }

  // A TValue that holds a record that holds a TValue, and so on.
  TValue nested = 1;
  for (int i = 0; i < 5000; ++i) nested = TOne<TValue>{std::move(nested)};
  for (const auto format : {sfJSON, sfXML}) {
    EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzSerialize(format, nested); }), tooDeep);
  }
  QzRegisterType<TOne<TValue>>();
  const auto nest = [](size_t levels) {
    return Repeat(R"({"className":"TOne","v":)", levels) + R"("s")" + Repeat("}", levels);
  };
  // In JSON each level is a TValue and the record that it holds.
  const std::string json = nest(MaxNestingDepth / 2 - 2);
  TOne<TValue> read;
  EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzDeserialize(sfJSON, read, json); }), "nothing");
  EXPECT_TRUE(QzSerialize(sfJSON, read) == json);
  std::string xml;
  EXPECT_EQ(RaisedOnStack(SmallStack, [&] { xml = QzSerialize(sfXML, read); }), "nothing");
  TOne<TValue> fromXML;
  EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzDeserialize(sfXML, fromXML, xml); }), "nothing");
  EXPECT_TRUE(QzSerialize(sfXML, fromXML) == xml);
  EXPECT_EQ(RaisedOnStack(SmallStack, [&] { QzDeserialize(sfJSON, read, nest(MaxNestingDepth - 1)); }), tooDeep);

  // A JSON document is written as its own text, of any depth that the tree can hold.
  const Ref<TQzJSONDocument> document = TQzJSONDocument::Create();
  TQzJSONBase* node = document->CreateRootValue(jdtObject);
  for (int i = 0; i < 100'000; ++i) node = node->AddMember("a", jdtObject)->GetValueObj();
  std::string text;
  EXPECT_EQ(RaisedOnStack(SmallStack, [&] { text = QzSerialize(sfJSON, document); }), "nothing");
  EXPECT_TRUE(text == Repeat(R"({"a": )", 100'000) + "{}" + Repeat("}", 100'000)) << text.substr(0, 40);
}

}  // namespace
}  // namespace qz::model
