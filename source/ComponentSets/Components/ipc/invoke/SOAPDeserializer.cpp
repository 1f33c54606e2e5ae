/*
 * Walks a SOAP envelope as a state machine driven by SAX events and fills the invoker's header
 * object and arguments. FElmType moves from the Envelope over an optional Header to the Body, the
 * method element and its arguments, with names checked on the way. Header content goes to a child
 * reader that keeps track of wrappers and skipped blocks. The base reader gets element events only
 * for arguments and what they contain, so its depth count starts at the argument and not at the
 * Envelope.
 */
#include "Platform/rtl/Text.h"
#include "ipc/invoke/SOAPInvoker.h"

namespace qz {
namespace {

constexpr std::string_view NamespaceFailure =
    "The specified SOAP Request is not a valid request (missing and/or incorrect namespace detected)!";

// SOAP 1.1 and 1.2 alike, whatever the scheme and letter case.
bool IsEnvelopeNamespace(std::string_view uri) {
  std::string text = LowerCase(uri);
  // The added slash lets one search serve both spellings: a uri that ends in "/soap-envelope" is
  // found as "/soap-envelope/" too.
  if (!text.ends_with('/')) text += '/';
  return text.find("/schemas.xmlsoap.org/soap/envelope/") != text.npos ||
         (text.find("/www.w3.org/") != text.npos && text.find("/soap-envelope/") != text.npos);
}

[[noreturn]] void FailElement(std::string_view expected, std::string_view found) {
  throw Exception(
      Format("The specified SOAP Request is not a valid request!\r\nThe \"%s\" element was expected, but "
             "the \"%s\" element was found.",
             expected, found));
}

void ExpectElement(std::string_view uri, std::string_view localName, std::string_view expected) {
  if (!IsEnvelopeNamespace(uri)) throw Exception(std::string(NamespaceFailure));
  if (!SameText(localName, expected)) FailElement(expected, localName);
}

// Reads the SOAP header into the header object. Its fields may stand bare in the Header element or inside wrapper
// elements of any name; blocks of other namespaces, and unknown elements inside a wrapper, are skipped whole.
class TQzSOAPHeaderDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzSOAPHeaderDeserializer);

  // Empty when the service's namespace is unknown, and then no namespace is foreign.
  std::string FTargetNamespace;

  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override {
    // FSkipped counts the open elements of the block being skipped: its root sets 1, a child makes
    // 2, and the two end tags bring it back to 0, where reading resumes.
    if (FSkipped > 0) return void(++FSkipped);
    // Level 0 means directly in the Header or its wrapper, not inside a field. The Header element
    // itself arrives below level 0 and so goes to the base.
    if (FLevel == 0 && !IsField(localName)) {
      if (IsForeign(uri) || FInWrapper) return void(FSkipped = 1);
      // The base is not told of the wrapper, so the fields in it are still met at level 0. A
      // wrapper inside a wrapper is not entered.
      FInWrapper = true;
      return;
    }
    TQzXMLDeserializer::StartElement(uri, localName, qName, attributes);
  }

  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override {
    if (FSkipped > 0) return void(--FSkipped);
    // A field ends while the level is still above 0, so an end at level 0 belongs to the wrapper
    // if one is open, and otherwise to the Header.
    if (FLevel == 0 && FInWrapper) return void(FInWrapper = false);
    TQzXMLDeserializer::EndElement(uri, localName, qName);
  }

  void Characters(std::string_view text) override {
    if (FSkipped == 0) TQzXMLDeserializer::Characters(text);
  }

  void IgnorableWhitespace(std::string_view whiteSpace) override {
    if (FSkipped == 0) TQzXMLDeserializer::IgnorableWhitespace(whiteSpace);
  }

 private:
  bool IsField(std::string_view name) const {
    const TRttiProperty* property = FInstanceTypeInfo->GetProperty(name);
    return property && property->Visibility >= mvPublic;
  }

  bool IsForeign(std::string_view uri) const {
    if (uri.empty() || FTargetNamespace.empty()) return false;
    return !uri.starts_with(FTargetNamespace);
  }

  int FSkipped = 0;
  bool FInWrapper = false;
};

QZ_DESCRIBE_CLASS(TQzSOAPHeaderDeserializer) { t.Name("uQzSOAPInvoker.TQzSOAPHeaderDeserializer"); }

}  // namespace
QZ_DESCRIBE_CLASS(TQzSOAPDeserializer) { t.Name("uQzSOAPInvoker.TQzSOAPDeserializer"); }

TQzSOAPDeserializer::TQzSOAPDeserializer(TQzSOAPInvoker& invoker) : TQzXMLInvokerDeserializer(invoker) {}

void TQzSOAPDeserializer::StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                                       const IQzSAXAttributes& attributes) {
  switch (FElmType) {
    case elmUnknown:
      ExpectElement(uri, localName, "Envelope");
      FElmType = elmEnvelope;
      return;
    case elmEnvelope:
      if (SameText(localName, "Header")) {
        FElmType = elmHeader;
        StartHeader(uri, localName, qName, attributes);
        return;
      }
      [[fallthrough]];
    case elmHeader:
      ExpectElement(uri, localName, "Body");
      FElmType = elmBody;
      return;
    case elmBody: {
      const std::string& method = FInvoker.GetMethodOrPropertyName();
      const std::string qualified = FInvoker.GetModuleName() + "_" + method;
      // For module Calc and method Add, both Add and Calc_Add pass, in any letter case.
      if (!SameText(localName, method) && !SameText(localName, qualified)) FailElement(qualified, localName);
      FElmType = elmMethodName;
      return;
    }
    case elmMethodName:
    case elmArgument: {
      int index = -1;
      // The base passes over an unknown name in silence, so it is refused here. Names inside an
      // argument are not looked up, since they belong to its value.
      if (!InArgument() && !FInvoker.FindArgument(localName, index)) {
        throw Exception(Format("There is no argument with the name \"%s\"!", localName));
      }
      TQzXMLInvokerDeserializer::StartElement(uri, localName, qName, attributes);
      // An argument that a child reader took over is not open here, so the state stays at
      // elmMethodName, ready for the next argument.
      if (InArgument()) FElmType = elmArgument;
      return;
    }
  }
}

void TQzSOAPDeserializer::StartHeader(std::string_view uri, std::string_view localName, std::string_view qName,
                                      const IQzSAXAttributes& attributes) {
  TObject* header = FInvoker.GetMethodHeader();
  if (!header) return;
  // The child starts one below this reader, and so takes the Header element as its own.
  FLevel = 0;
  auto& child = static_cast<TQzSOAPHeaderDeserializer&>(
      *CreateChildDeserializer("Header", header, nullptr, TypeOf<TQzSOAPHeaderDeserializer>()));
  child.FTargetNamespace = FInvoker.GetTargetNameSpace();
  child.StartElement(uri, localName, qName, attributes);
}

void TQzSOAPDeserializer::Characters(std::string_view text) {
  if (!InArgument()) throw Exception(std::string(NamespaceFailure));
  TQzXMLInvokerDeserializer::Characters(text);
}

void TQzSOAPDeserializer::IgnorableWhitespace(std::string_view whiteSpace) {
  if (InArgument()) TQzXMLInvokerDeserializer::IgnorableWhitespace(whiteSpace);
}

void TQzSOAPDeserializer::EndElement(std::string_view uri, std::string_view localName, std::string_view qName) {
  // The ends of the Envelope, Body and method elements stop here because their starts never
  // reached the base; passing them on would upset its depth count.
  if (!InArgument()) return;
  TQzXMLInvokerDeserializer::EndElement(uri, localName, qName);
  if (!InArgument()) FElmType = elmMethodName;
}

}  // namespace qz
