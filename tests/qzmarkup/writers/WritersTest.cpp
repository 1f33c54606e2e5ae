/*
 * Sends the samples through the text helpers, the JSON tree, the DOM and the serializers, reads
 * the results back and compares them with what went in, numbers bit by bit. All tests take the
 * samples from All(), in the same order, so a position in a document read back leads to its
 * sample. Samples whose text XML cannot hold are passed over where XML is written, and have tests
 * of their own that expect the refusal.
 */
#include "Writers.h"
#include "support/Testing.h"

namespace qz::test {
namespace {

// Built on the first call and shared by reference afterwards, so the tests must not depend on
// changing a sample.
const std::vector<TSample>& All() {
  static const std::vector<TSample> samples = MakeSamples();
  return samples;
}

// Comparing doubles directly would let -0.0 pass for 0.0 and would fail a NaN against itself; the
// bits tell the zeros apart.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Needs a text that is not empty, which the first 49 samples guarantee: 32 control characters,
// then 17 planes.
char32_t FirstCharacter(std::string_view text) {
  size_t offset = 0;
  return DecodeUtf8(text, offset);
}

std::string WithoutNul(std::string text) {
  std::erase(text, '\0');
  return text;
}

TEST(Writers, SamplesHoldTheEdges) {
  size_t refused = 0, subnormal = 0;
  for (const TSample& sample : All()) {
    refused += !IsXMLText(sample.Text);
    subnormal += std::fpclassify(sample.Number) == FP_SUBNORMAL;
  }
  EXPECT_GT(refused, 100u);
  EXPECT_GT(subnormal, 100u);
  for (char32_t c = 0; c < 32; ++c) EXPECT_EQ(FirstCharacter(All()[c].Text), c);
  // The sample for plane 0 is number 32. The bits above the lowest 16 are the plane, so U+1F600
  // shifted by 16 gives 1.
  for (char32_t plane = 0; plane <= 16; ++plane) EXPECT_EQ(FirstCharacter(All()[32 + plane].Text) >> 16, plane);
}

TEST(Writers, TextHelpersReadBack) {
  for (const TSample& sample : All()) {
    EXPECT_EQ(QzJSONtoStr(QzStrToJSON(sample.Text)), sample.Text);
    // XML has no form for NUL at all; the escaper drops it, and the DOM refuses it.
    EXPECT_EQ(QzXMLToStr(QzStrToXML(sample.Text)), WithoutNul(sample.Text));
  }
}

TEST(Writers, NumbersReadBackToTheirBits) {
  for (const TSample& sample : All()) {
    EXPECT_EQ(Bits(QzXMLToDouble(QzDoubleToXML(sample.Number))), Bits(sample.Number)) << QzDoubleToXML(sample.Number);
    std::string single;
    QzAppendXMLFloat(single, sample.Single);
    EXPECT_EQ(Bits(QzXMLToSingle(single)), Bits(sample.Single)) << single;
  }
  // NaN equals nothing, itself included, so the texts are compared after writing, reading and
  // writing again.
  for (const double special : {NAN, INFINITY, -INFINITY}) {
    EXPECT_EQ(QzDoubleToXML(QzXMLToDouble(QzDoubleToXML(special))), QzDoubleToXML(special));
  }
}

TEST(Writers, NumbersThatJSONLacksAreKeptOrNull) {
  for (const double special : {NAN, INFINITY, -INFINITY}) {
    const std::string text = QzDoubleToXML(special);
    // The tree writes null, JSON having no such number.
    const auto tree = TQzJSONDocument::CreateFromJSON("[]");
    tree->GetRootValue()->AddValue(Variant(special));
    EXPECT_EQ(tree->GetAsJSON(), "[null]");

    const auto dom = TQzDOMDocument::CreateFromXML("<r/>");
    dom->SetUseSchemaInstance(true);
    dom->GetRootNode()->SetAsDouble(special);
    EXPECT_EQ(QzDoubleToXML(TQzDOMDocument::CreateFromXML(dom->GetXML())->GetRootNode()->GetAsDouble()), text);
    TMemoryStream json;
    dom->SaveToJSONStream(json);
    EXPECT_EQ(json.View(), "{\"r\": \"" + text + "\"}");

    for (const TQzSerializeFormat format : {sfJSON, sfXML}) {
      // Starts afresh for each format with both numbers 0, so a value that is not read back cannot
      // pass for one that is.
      TSample read;
      const std::string written =
          QzSerialize(format, TSample{.Number = special, .Single = static_cast<float>(special)});
      QzDeserialize(format, read, written);
      EXPECT_EQ(QzDoubleToXML(read.Number), text) << written;
      EXPECT_EQ(QzDoubleToXML(read.Single), text) << written;
    }
  }
}

TEST(Writers, JSONTreeKeepsNamesTextsAndNumbers) {
  const auto read = TQzJSONDocument::CreateFromJSON(BuildTree(All())->GetAsJSON());
  ASSERT_EQ(read->GetRootValue()->Count(), static_cast<int>(All().size()));
  for (size_t i = 0; i < All().size(); ++i) {
    // The array's item is an object with a single member, whose name is the text and whose value
    // is the pair of text and number.
    const TQzJSONBase* member = read->GetRootValue()->Item(static_cast<int>(i))->Item(0);
    EXPECT_EQ(member->GetName(), All()[i].Text);
    EXPECT_EQ(member->GetValueObj()->Item(0)->GetAsString(), All()[i].Text);
    EXPECT_EQ(Bits(member->GetValueObj()->Item(1)->GetAsDouble()), Bits(All()[i].Number))
        << member->GetValueObj()->Item(1)->GetAsString();
  }
}

TEST(Writers, DOMRefusesWhatXMLCannotHoldBeforeWriting) {
  const auto document = TQzDOMDocument::CreateFromXML("<r/>");
  TQzDOMElement* element = document->GetRootNode()->AddElement("s");
  const std::string before = document->GetXML();
  for (const TSample& sample : All()) {
    if (IsXMLText(sample.Text)) continue;
    EXPECT_THROW(element->SetAsString(sample.Text), EQzDomInvalidCharacter) << QzStrToJSON(sample.Text);
    EXPECT_THROW(element->SetAttribute("v", sample.Text), EQzDomInvalidCharacter);
    EXPECT_THROW(element->AddText(sample.Text), EQzDomInvalidCharacter);
  }
  // The check has to come before the change: a refused text must leave no trace, not even an
  // emptied element or attribute.
  EXPECT_EQ(document->GetXML(), before);
}

TEST(Writers, DOMKeepsTextsAndNumbersInXML) {
  const auto read = TQzDOMDocument::CreateFromXML(BuildDOM(All())->GetXML());
  std::vector<TQzDOMElement*> texts, numbers;
  for (TQzDOMElement* element : *read->GetRootNode()->GetElements()) {
    (element->GetNodeName() == "s" ? texts : numbers).push_back(element);
  }
  ASSERT_EQ(numbers.size(), All().size());
  // Counts the text elements apart from the samples, because a refused text has no element. Sample
  // 0 starts with NUL, so texts[0] belongs to a later sample, while numbers[0] is still its own.
  size_t t = 0;
  for (size_t i = 0; i < All().size(); ++i) {
    EXPECT_EQ(Bits(numbers[i]->GetAsDouble()), Bits(All()[i].Number)) << numbers[i]->GetAsString();
    if (!IsXMLText(All()[i].Text)) continue;
    ASSERT_LT(t, texts.size());
    EXPECT_EQ(texts[t]->GetAsString(), All()[i].Text);
    // The step to the next text belongs to the last use of t; moved to the line above, the
    // attribute would be compared with the wrong element.
    EXPECT_EQ(texts[t++]->GetAttribute("v"), All()[i].Text);
  }
  EXPECT_EQ(t, texts.size());
}

TEST(Writers, DOMKeepsTextsAndNumbersInJSON) {
  const auto read = TQzJSONDocument::CreateFromJSON(DOMAsJSON(All()));
  const TQzJSONBase* root = read->GetRootValue()->FindMember("r")->GetValueObj();
  for (size_t i = 0; i < All().size(); ++i) {
    const TQzJSONMember* number = root->FindMember(Format("d%d", i));
    // Stops the test here, as the next line follows the pointer.
    ASSERT_TRUE(number);
    EXPECT_EQ(Bits(number->GetValueObj()->GetAsDouble()), Bits(All()[i].Number));
    if (!IsXMLText(All()[i].Text)) continue;
    const TQzJSONMember* text = root->FindMember(Format("s%d", i));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetValueObj()->GetAsString(), All()[i].Text);
  }
}

TEST(Writers, XMLSerializerRefusesWhatXMLCannotHold) {
  for (const TSample& sample : All()) {
    if (IsXMLText(sample.Text)) continue;
    EXPECT_THROW(QzSerialize(sfXML, sample), EQzDomInvalidCharacter) << QzStrToJSON(sample.Text);
  }
}

TEST(Writers, SerializersKeepTextsAndNumbers) {
  for (const TQzSerializeFormat format : {sfJSON, sfXML}) {
    for (const TSample& sample : All()) {
      if (format == sfXML && !IsXMLText(sample.Text)) continue;
      TSample read;
      const std::string written = QzSerialize(format, sample);
      ASSERT_NO_THROW(QzDeserialize(format, read, written)) << written;
      EXPECT_EQ(read.Text, sample.Text) << written;
      EXPECT_EQ(Bits(read.Number), Bits(sample.Number)) << written;
      EXPECT_EQ(Bits(read.Single), Bits(sample.Single)) << written;
    }
  }
}

}  // namespace
}  // namespace qz::test
