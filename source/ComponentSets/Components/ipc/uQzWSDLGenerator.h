#pragma once

// A WSDL 1.1 description of a module class: document/literal, with a SOAP 1.1 and a SOAP 1.2 binding over HTTP.

#include <string_view>

#include "xml/uQzXMLDOM.h"

namespace qz {

/// The namespaces of the prefixes that the generator writes, which the document's root must declare.
inline constexpr std::string_view QzWSDLNamespace = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr std::string_view QzSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
inline constexpr std::string_view QzWSDLSOAPNamespace = "http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr std::string_view QzWSDLSOAP12Namespace = "http://schemas.xmlsoap.org/wsdl/soap12/";
inline constexpr std::string_view QzSOAPHTTPTransport = "http://schemas.xmlsoap.org/soap/http";

/// Makes a root "wsdl:definitions" that declares wsdl, s, soap, soap12 and tns (the target namespace).
Ref<TQzDOMDocument> QzCreateWSDLDocument(std::string_view targetNamespace);

/// Appends the description of a module class to a document whose root declares the prefixes above; several modules
/// can go into one document. The operations are the methods that SOAP may call (one per name, as a call finds it) and
/// the accessors of the class's own published properties. A request holds the inputs, not the out parameters; a
/// response holds "<Method>Result", then the var and out parameters in their order.
///
/// A type that refers to a namespace prefix which the document does not declare is described as open content.
/// Running it again over one document adds nothing that a run added before: every declaration and operation is found
/// by its name, and only what is missing is added. Raises Exception for a member without type
/// information; the document keeps what was added. Raises EComponentError, adding nothing, for a service name that a
/// module could not have, the empty one included, since every element, message and port is named after it.
void GenerateWSDL(TQzDOMDocument& document, TClass moduleClass, std::string_view serviceName, std::string_view location,
                  std::string_view targetNamespace);

// The steps of GenerateWSDL, for a generator of one's own. `entry` is the module class.

/// The "wsdl:types" section: request and response elements, the types they use and the header elements.
void AddTypeInfo(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName,
                 std::string_view targetNamespace);
/// Appends an "s:element" of that name and type to `parent`.
TQzDOMElement* AddSOAPTypeElement(TQzDOMElement& schema, TQzDOMElement& parent, std::string_view name,
                                  const TTypeInfo* entry);
/// Types `element`, defining the named type in the schema when it needs one. The definition, or null.
TQzDOMElement* AddSOAPTypeAttrib(TQzDOMElement& schema, TQzDOMElement& element, const TTypeInfo* entry);
/// The definition of a type in `parent`, found or made; null for a type that needs none. Without a name it is
/// anonymous.
TQzDOMElement* AddSOAPType(TQzDOMElement& schema, TQzDOMElement& parent, std::string_view name, const TTypeInfo* entry);
void AddMessage(TQzDOMDocument& document, std::string_view serviceName, std::string_view methodName);
void AddMessages(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName);
void AddOperation(TQzDOMElement& portType, std::string_view serviceName, std::string_view methodName);
void AddOperations(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName);
/// `prefix` is "soap" or "soap12".
void AddBindingOp(TQzDOMElement& binding, std::string_view prefix, std::string_view serviceName,
                  std::string_view methodName, const TRttiMethod& method);
void AddBindings(TQzDOMDocument& document, const TTypeInfo* entry, std::string_view serviceName,
                 std::string_view targetNamespace);
/// The location is escaped as XML needs.
void AddService(TQzDOMDocument& document, std::string_view serviceName, std::string_view location);

}  // namespace qz
