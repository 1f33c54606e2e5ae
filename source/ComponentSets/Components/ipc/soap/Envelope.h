#pragma once

// The envelopes in which the application server answers a SOAP call: in the version that the call speaks.

#include <string>
#include <string_view>

#include "ipc/soap/Types.h"
#include "xml/uQzXMLDOM.h"

namespace qz {

/// The version of a call by its content type: SOAP 1.2 travels as "application/soap+xml", SOAP 1.1 as "text/xml".
TQzSOAPVersion QzSOAPVersionOf(std::string_view contentType);
/// The content type of an answer: "text/xml" for SOAP 1.1, "application/soap+xml; charset=utf-8" for SOAP 1.2.
std::string QzSOAPContentType(TQzSOAPVersion version);

/// An envelope of that version, prefix "soap", that declares xsi and xsd and holds an empty "soap:Body".
Ref<TQzDOMDocument> QzCreateSOAPEnvelope(TQzSOAPVersion version);

/// Adds a fault to a body. SOAP 1.1: "faultcode" (the class name) and "faultstring" (the message). SOAP 1.2: the
/// form that version requires, Code/Value "soap:Receiver", Reason/Text in English, and a Detail that holds the class
/// name and the message (see QzSOAP12FaultText). Texts are escaped, never read as markup.
void QzAddSOAPFault(TQzDOMElement& body, TQzSOAPVersion version, std::string_view className, std::string_view message);

/// A whole SOAP 1.2 fault envelope: Code/Value "soap:Receiver", Reason/Text the message, Role the actor when there is
/// one, and Detail/faultdetails with "errorcode" (the class name) and "message".
std::string QzSOAP12FaultText(std::string_view message, std::string_view actor, std::string_view className);

}  // namespace qz
