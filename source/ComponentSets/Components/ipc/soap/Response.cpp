/*
 * Creates an answer object of the wanted class, parses the stream into it and notes where the
 * envelope's parts are. LoadResponse sets the pointers into the object's own tree that the getters
 * return, so they mean nothing before it has run. A fault takes the place of the response element,
 * so argument lookups then search the fault.
 */
#include "ipc/soap/Response.h"

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzSOAPResponse) { t.Name("uQzSOAPTypes.TQzSOAPResponse"); }

Ref<TQzSOAPResponse> TQzSOAPResponse::Create(TStream& stream, std::string_view responseElmName,
                                             TQzSOAPResponseClass responseClass) {
  if (!responseClass) responseClass = TypeOf<TQzSOAPResponse>();
  std::unique_ptr<TObject> instance = responseClass->CreateInstance();
  // A TClass may name any class, so the descent is checked at run time; on a throw the unique_ptr
  // still frees the instance.
  auto* created = dynamic_cast<TQzSOAPResponse*>(instance.get());
  if (!created) throw EInvalidCast(Format("%s is no SOAP response class!", responseClass->QualifiedName));
  // The Ref takes over ownership; without this release both would destroy the object.
  instance.release();
  const Ref<TQzSOAPResponse> response = AdoptRef(created);
  response->LoadResponse(stream, responseElmName);
  return response;
}

void TQzSOAPResponse::LoadResponse(TStream& stream, std::string_view responseElmName) {
  LoadFromStream(stream);
  FEnvelope = GetRootNode();
  if (!FEnvelope || !SameText(FEnvelope->GetLocalName(), "Envelope")) {
    throw EQzSOAPException("The response returned by the server is not a valid SOAP response!");
  }
  const std::string namespaceURI = FEnvelope->GetNamespaceURI();
  // Any namespace but that of 1.2 counts as 1.1, yet the lookups below use the one actually found.
  FVersion = namespaceURI == SOAPEnvelopeArr[soap12] ? soap12 : soap11;
  FHeader = FEnvelope->ElementByName(namespaceURI, "Header", coReturnNil);
  FBody = FEnvelope->ElementByName(namespaceURI, "Body", coRaise);
  TQzDOMElement* const fault = FBody->ElementByName(namespaceURI, "Fault", coReturnNil);
  FIsFault = fault != nullptr;
  if (fault) {
    FResponse = fault;
  } else {
    // The server may choose another prefix, so only the local name counts: "s:PriceResponse" is
    // looked up as "PriceResponse", and a name without a colon is used whole.
    const size_t colon = responseElmName.find(':');
    FResponse =
        FBody->ElementByName("", responseElmName.substr(colon == responseElmName.npos ? 0 : colon + 1), coRaise);
  }
}

TQzDOMElement* TQzSOAPResponse::GetArgument(std::string_view qualifiedName) const {
  return FResponse->SelectSingleElement(qualifiedName, {soRaise, soQualifiedName});
}

bool TQzSOAPResponse::HasArgument(std::string_view qualifiedName) const {
  return FResponse->SelectSingleElement(qualifiedName, {soQualifiedName}) != nullptr;
}

}  // namespace qz
