/*
 * Keeps other threads out while an object is written or read, and gives any object short calls for
 * both. The Before hooks lock and count through Enter, the After hooks undo that through Leave,
 * and the helper class forwards to the Qz routines.
 */
#include "xml/serialization/SerializableObject.h"

#include "xml/serialization/Routines.h"
#include "xml/serialization/XMLSerializer.h"

namespace qz {

void detail::TQzLockingHooks::Enter(int& count) {
  FCritSection.lock();
  ++count;
}

// An override of the Before hook may have failed before it got to Enter.
void detail::TQzLockingHooks::Leave(int& count) {
  // Succeeds if this thread holds the recursive mutex, adding a level that `ours` gives back; the
  // unlock below undoes Enter's own. Fails if another thread holds it, and then there is nothing
  // to undo here.
  const std::unique_lock ours(FCritSection, std::try_to_lock);
  if (!ours || count == 0) return;
  --count;
  FCritSection.unlock();
}

QZ_DESCRIBE_CLASS(TQzSerializableObject) { t.Name("uQzSerializer.TQzSerializableObject"); }
QZ_DESCRIBE_CLASS(TQzSerializableComponent) { t.Name("uQzSerializer.TQzSerializableComponent"); }

void TQzSerializerClassHelper::Deserialize(TQzSerializeFormat format, std::string_view data) const {
  QzDeserialize(format, FObject, data);
}

TQzSerializedData TQzSerializerClassHelper::Serialize(TQzSerializeFormat format) const {
  return QzSerialize(format, FObject);
}

TQzSerializedData TQzSerializerClassHelper::AsXML(std::string_view targetNamespace, bool excludeNamespaces) const {
  const auto serializer = QzCreateSerializer(sfXML, FObject).Query<TQzXMLSerializer>();
  if (!serializer) throw EInvalidCast("Invalid class typecast");
  // Excluding namespaces wins: targetNamespace is then ignored.
  excludeNamespaces ? serializer->SetParam("excludenamespaces", "true")
                    : serializer->SetParam("xmlns", targetNamespace);
  return serializer->Serialize();
}

}  // namespace qz
