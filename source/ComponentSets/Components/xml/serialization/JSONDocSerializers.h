#pragma once

#include "xml/serialization/JSONDeserializer.h"
#include "xml/serialization/JSONSerializer.h"

// A TQzJSONDocument that is the root is written and read as its own text. As a member it is an object like any other.

namespace qz {

/// "excluderoot" drops the outermost brackets.
class TQzJSONDocSerializer : public TQzJSONSerializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONDocSerializer);

  using TQzJSONSerializer::Serialize;
  void Serialize(TStream& stream) override;
};

class TQzJSONDocDeserializer : public TQzJSONDeserializer {
 public:
  QZ_DECLARE_CLASS(TQzJSONDocDeserializer);

 protected:
  void DoDeserialize() override;
};

}  // namespace qz
