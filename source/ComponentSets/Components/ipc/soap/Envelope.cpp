/*
 * Builds the envelopes and faults of SOAP answers as DOM trees. A 1.1 fault is written in place,
 * while both ways to a 1.2 fault, into a caller's body or as a whole text, end in AddSOAP12Fault.
 * Element names carry the literal prefix "soap", which QzCreateSOAPEnvelope binds to the version's
 * namespace, so a body passed in must bind it to the same version.
 */
#include "ipc/soap/Envelope.h"

#include "Platform/rtl/Format.h"
#include "Platform/rtl/Text.h"

namespace qz {
namespace {

TQzDOMElement* AddTextElement(TQzDOMElement& parent, std::string_view name, std::string_view text) {
  TQzDOMElement* element = parent.AddElement(name);
  // An empty text still leaves the element in place, just without a text node.
  if (!text.empty()) element->AddText(text);
  return element;
}

void AddSOAP12Fault(TQzDOMElement& body, std::string_view message, std::string_view actor, std::string_view className) {
  TQzDOMElement* fault = body.AddElement("soap:Fault");
  // A 1.2 fault's code is one of the version's own; every failure here is the receiver's.
  AddTextElement(*fault->AddElement("soap:Code"), "soap:Value", "soap:Receiver");
  TQzDOMElement* text = AddTextElement(*fault->AddElement("soap:Reason"), "soap:Text", message);
  // SOAP 1.2 requires xml:lang on a Reason's Text.
  text->SetAttribute("xml:lang", "en");
  // The 1.2 schema fixes the order of a fault's children, so Role has to stand between Reason and
  // Detail.
  if (!actor.empty()) AddTextElement(*fault, "soap:Role", actor);
  TQzDOMElement* details = fault->AddElement("soap:Detail")->AddElement("faultdetails");
  AddTextElement(*details, "errorcode", className);
  AddTextElement(*details, "message", message);
}

}  // namespace

TQzSOAPVersion QzSOAPVersionOf(std::string_view contentType) {
  // A substring test, so parameters after the media type do no harm; an empty or unknown type
  // counts as 1.1.
  return ContainsText(contentType, "application/soap+xml") ? soap12 : soap11;
}

std::string QzSOAPContentType(TQzSOAPVersion version) {
  return version == soap12 ? "application/soap+xml; charset=utf-8" : "text/xml";
}

Ref<TQzDOMDocument> QzCreateSOAPEnvelope(TQzSOAPVersion version) {
  return TQzDOMDocument::CreateFromXML(
      Format("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
             "xmlns:xsi=\"%s\" xmlns:xsd=\"%s\" xmlns:soap=\"%s\"><soap:Body/></soap:Envelope>",
             SOAPSchemaInstArr[sch2001], SOAPSchemaArr[sch2001], SOAPEnvelopeArr[version]));
}

void QzAddSOAPFault(TQzDOMElement& body, TQzSOAPVersion version, std::string_view className, std::string_view message) {
  // Mind the order: the message goes first here and the class name last. The empty actor leaves
  // out Role.
  if (version == soap12) return AddSOAP12Fault(body, message, {}, className);
  TQzDOMElement* fault = body.AddElement("soap:Fault");
  AddTextElement(*fault, "faultcode", className);
  AddTextElement(*fault, "faultstring", message);
}

std::string QzSOAP12FaultText(std::string_view message, std::string_view actor, std::string_view className) {
  const Ref<TQzDOMDocument> envelope = QzCreateSOAPEnvelope(soap12);
  // The new envelope's sole child is its Body, so FirstElement finds it; a Header put before it
  // would receive the fault instead.
  AddSOAP12Fault(*envelope->GetRootNode()->FirstElement(), message, actor, className);
  return envelope->GetRootNode()->GetXML();
}

}  // namespace qz
