#pragma once

// The samples through each writer, as the round-trip test reads them back and outside readers judge them.

#include "Platform/rtl/Stream.h"
#include "Samples.h"
#include "xml/uQzJSON.h"
#include "xml/uQzXMLDOM.h"
#include "xml/uQzXMLUtils.h"

namespace qz::test {

/// `[{text: [text, number]}, ...]`, built node by node.
inline Ref<TQzJSONDocument> BuildTree(const std::vector<TSample>& samples) {
  auto document = TQzJSONDocument::CreateFromJSON("[]");
  for (const TSample& sample : samples) {
    TQzJSONBase* pair = document->GetRootValue()->AddValue(jdtObject)->AddMember(sample.Text, jdtArray)->GetValueObj();
    pair->AddValue(Variant(sample.Text));
    pair->AddValue(Variant(sample.Number));
  }
  return document;
}

/// `<r><s v="text">text</s><d>number</d>...</r>` for the texts that XML can hold; the others are refused.
inline Ref<TQzDOMDocument> BuildDOM(const std::vector<TSample>& samples) {
  auto document = TQzDOMDocument::CreateFromXML(R"(<r xml:space="preserve"/>)");
  for (const TSample& sample : samples) {
    if (IsXMLText(sample.Text)) {
      TQzDOMElement* text = document->GetRootNode()->AddElement("s");
      text->SetAttribute("v", sample.Text);
      text->SetAsString(sample.Text);
    }
    document->GetRootNode()->AddElement("d")->SetAsDouble(sample.Number);
  }
  return document;
}

/// `<r><s0>text</s0><d0>number</d0>...</r>` with the types that the DOM's JSON follows, and its JSON.
inline std::string DOMAsJSON(const std::vector<TSample>& samples) {
  auto document = TQzDOMDocument::CreateFromXML("<r/>");
  document->SetUseSchemaInstance(true);
  for (size_t i = 0; i < samples.size(); ++i) {
    if (IsXMLText(samples[i].Text)) document->GetRootNode()->AddElement(Format("s%d", i))->SetAsString(samples[i].Text);
    document->GetRootNode()->AddElement(Format("d%d", i))->SetAsDouble(samples[i].Number);
  }
  TMemoryStream json;
  document->SaveToJSONStream(json);
  return json.Take();
}

/// The escaped text in an element of its own.
inline std::string EscapedInElement(std::string_view text) { return "<r>" + QzStrToXML(text) + "</r>"; }

}  // namespace qz::test
