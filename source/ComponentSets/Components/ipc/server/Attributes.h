#pragma once

#include <string>
#include <string_view>

#include "ipc/invoke/Attributes.h"

// What an application says about its modules, for the generators of descriptions and clients.

namespace qz {

/// The XML namespace of a type.
class QzNamespace : public TCustomAttribute {
 public:
  QzNamespace(std::string_view prefix, std::string_view targetNamespace)
      : Prefix(prefix), TargetNamespace(targetNamespace) {}

  const std::string Prefix;
  const std::string TargetNamespace;
};

/// The class of the SOAP header that a method receives.
class QzSOAPHeader : public QzInvokableMethodHeader {
 public:
  explicit QzSOAPHeader(TClass soapHeaderClass) : QzInvokableMethodHeader(soapHeaderClass, shdIn) {}
};

/// One piece of the documentation of a class, method or property. Pieces of one type are joined. The types are:
///
/// - "Summary" and "Description", the latter with CR LF between its lines;
/// - "Result";
/// - "Argument:name", or "Argument:name:default", where a string default has its double quotes;
/// - "Exception:code", with an HTTP status or error code;
/// - "Content-Type", for a method that returns a stream.
class QzDocumentation : public TCustomAttribute {
 public:
  QzDocumentation(std::string_view documentationType, std::string_view documentation)
      : DocumentationType(documentationType), Documentation(documentation) {}

  const std::string DocumentationType;
  const std::string Documentation;
};

/// Marks an event as meant for clients. It is for the reader only: any event can be triggered.
class QzWebEvent : public TCustomAttribute {};

}  // namespace qz
