#pragma once

#include <string>
#include <string_view>

#include "ipc/invoke/Invoker.h"
#include "xml/serialization/XMLDeserializer.h"

namespace qz {

/// Reads XML into an invoker's arguments: each element whose local name is that of a parameter, ignoring case, gives
/// its value, wherever it stands; other elements are passed over. An argument's text is taken whole, however the
/// reader splits it, and an empty element leaves the argument as it was.
class TQzXMLInvokerDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLInvokerDeserializer);

  /// The invoker must outlive the reader. Objects that it creates go to the invoker's CreatedObjects.
  explicit TQzXMLInvokerDeserializer(TQzInvoker& invoker);

  void StartElement(std::string_view uri, std::string_view localName, std::string_view qName,
                    const IQzSAXAttributes& attributes) override;
  void Characters(std::string_view text) override;
  void IgnorableWhitespace(std::string_view whiteSpace) override;
  void EndElement(std::string_view uri, std::string_view localName, std::string_view qName) override;

  /// Makes the argument of that name current, and starts a child for an object, record or array. Raises for a name
  /// that no parameter has.
  TQzCanDeserialize CanDeserialize(std::string& namespaceURI, std::string& name, std::string& qualifiedTypeName,
                                   bool raiseIfNotFound) override;
  /// Converts the text of a simple argument. Raises for a text that does not fit.
  void DeserializeValue(std::string_view namespaceURI, std::string_view name, std::string_view value,
                        std::string_view qualifiedTypeName) override;

 protected:
  /// This reader has no object of its own to make.
  TQzDeserializer* CheckInstance() override { return this; }

  /// Hands an argument's element to the base, which reads it, or has a child read it.
  void StartArgument(std::string_view uri, std::string_view localName, std::string_view qName,
                     const IQzSAXAttributes& attributes);
  /// Whether the events belong to a simple argument's element.
  bool InArgument() const { return FArgumentDepth > 0; }

  TQzInvoker& FInvoker;
  /// The argument being read, or -1.
  int FArgIndex = -1;

 private:
  /// Of the open elements that this reader sees.
  int FDepth = 0;
  /// Of a simple argument's element while it is open, else 0.
  int FArgumentDepth = 0;
};

}  // namespace qz
