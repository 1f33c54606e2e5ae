#include "xml/serialization/JSONDocSerializers.h"

#include "xml/json/Document.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzJSONDocSerializer) { t.Name("uQzJSONSerializer.TQzJSONDocSerializer"); }
QZ_DESCRIBE_CLASS(TQzJSONDocDeserializer) { t.Name("uQzJSONSerializer.TQzJSONDocDeserializer"); }

void TQzJSONDocSerializer::Serialize(TStream& stream) {
  if (!FObject) return TQzJSONSerializer::Serialize(stream);
  const std::string json = GetInstance<TQzJSONDocument>().GetAsJSON();
  const bool strips = GetParam("excluderoot") == "true" && (json.starts_with('{') || json.starts_with('['));
  stream.WriteBuffer(strips ? std::string_view(json).substr(1, json.size() - 2) : json);
}

void TQzJSONDocDeserializer::DoDeserialize() { GetInstance<TQzJSONDocument>().LoadFromStream(*FStream, cpUTF8); }

}  // namespace qz
