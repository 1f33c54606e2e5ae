#pragma once

#include "xml/serialization/JSONSerializer.h"
#include "xml/serialization/XMLDeserializer.h"
#include "xml/serialization/XMLSerializer.h"

// A DOM document or element that is the root is written and read as its own text: a document in its encoding, an
// element in the code page that its document is saved in (the one its declaration names, after a load too), and one
// without a document in UTF-8. As a member it is an object like any other, whose nodes do not travel; one
// declared as Ref<IQzSerializable> is written as its text.

namespace qz {

class TQzXMLDocSerializer : public TQzXMLSerializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLDocSerializer);

  using TQzXMLSerializer::Serialize;
  void Serialize(TStream& stream) override;
};

/// Replaces what the document held, where the document's own LoadFromStream adds to it: added, the data's root would
/// stand beside the old one, in a document that no XML reader takes. Data that fail to load leave it as it was.
class TQzXMLDocDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLDocDeserializer);

 protected:
  void DoDeserialize() override;
};

/// "excluderoot" drops the outermost braces.
class TQzXMLDocJSONSerializer : public TQzJSONSerializer {
 public:
  QZ_DECLARE_CLASS(TQzXMLDocJSONSerializer);

  using TQzJSONSerializer::Serialize;
  void Serialize(TStream& stream) override;
};

class TQzDOMElementSerializer : public TQzXMLSerializer {
 public:
  QZ_DECLARE_CLASS(TQzDOMElementSerializer);

  using TQzXMLSerializer::Serialize;
  void Serialize(TStream& stream) override;
};

/// Fills an element that the caller supplies, and raises rather than create one.
class TQzDOMElementDeserializer : public TQzXMLDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzDOMElementDeserializer);

  std::unique_ptr<TObject> CreateInstance(const TTypeInfo* type) override;

 protected:
  void DoDeserialize() override;
};

/// Runs when the package is loaded.
void QzRegisterDOMSerializers();

}  // namespace qz
