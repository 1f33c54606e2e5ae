#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ipc/invoke/Invoker.h"
#include "ipc/invoke/XMLInvokerDeserializer.h"
#include "xml/dom/Element.h"

namespace qz {

/// Where the SOAP reader stands in the envelope.
enum class TQzSOAPElementType : uint8_t { elmUnknown, elmEnvelope, elmHeader, elmBody, elmMethodName, elmArgument };
using enum TQzSOAPElementType;

/// Calls a member of a module for a SOAP 1.1 or 1.2 request, and writes the result and the var and out parameters into
/// the response element. Failures are plain Exceptions; the caller answers them with a fault.
///
/// Values travel in the forms that the WSDL generator describes, both ways: dates and times in their XML Schema forms,
/// streams in Base64, objects and records as their elements, arrays as one element per item named after the item's
/// type (`<int>`, `<TPoint>`), sets as the text "[a,b]" (brackets and blanks optional when read), enumerators by name.
/// Enumerators are written by their declared names and read with or without the prefix that their type's hint cuts. A
/// string is markup only when its type is QzXMLString. A nil object or a nullable value without one (a null TXsInt)
/// gets no element at all, result or output alike, as its minOccurs 0 in the WSDL allows: an empty element would be
/// no value of its type.
class TQzSOAPInvoker : public TQzInvoker {
 public:
  /// The server may be null; the module must outlive the invoker, which never frees it.
  using TQzInvoker::TQzInvoker;

  /// Binds the member and reads the envelope from the request's position. At its end, or for a property, the
  /// arguments keep their zero values. `responseElm`, which must outlive the invoker, receives the answer in Invoke.
  ///
  /// Raises for a missing or withdrawn member, an envelope in another namespace, a method element of another name, an
  /// argument the method lacks and a value that does not fit.
  void Initialize(std::string_view methodName, TStream& request, TQzDOMElement& responseElm);

 protected:
  TQzInvokableMethodType GetInvokeType() const override { return invSOAP; }
  /// Adds method + "Result" when there is a result, then an element for each var and out parameter in order.
  void _Invoke(TValue& result) override;

  TQzDOMElement* FResponseElm = nullptr;
};

/// Reads a SOAP envelope into a SOAP invoker's header object and arguments.
///
/// The header's fields may stand in it bare or inside a wrapper element of any name, such as the one a WSDL names.
/// Blocks in namespaces other than the server's TargetNameSpace, such as addressing and security, are skipped, and so
/// is whatever a wrapper holds besides the fields. Argument elements match parameters by their local names, ignoring
/// case; an argument that is missing keeps its value. Text outside the arguments, other than blanks, is refused.
class TQzSOAPDeserializer : public TQzXMLInvokerDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzSOAPDeserializer);

  /// The invoker must outlive the reader. Objects that it creates go to the invoker's CreatedObjects.
  explicit TQzSOAPDeserializer(TQzSOAPInvoker& invoker);

  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override;
  void Characters(std::string_view text) override;
  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;

  void IgnorableWhitespace(std::string_view whiteSpace) override;

 protected:
  TQzSOAPElementType FElmType = elmUnknown;

 private:
  void StartHeader(std::string_view uri, std::string_view localName, std::string_view qName,
                   const IQzSAXAttributes& attributes);
};

}  // namespace qz
