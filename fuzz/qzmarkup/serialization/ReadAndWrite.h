#pragma once

#include "Model.h"

namespace qz::model {

/// Reads the text into each kind of root, and writes whatever came of it, also after a failure. Only the suite's own
/// exceptions may arise.
inline void ReadAndWrite(TQzSerializeFormat format, ByteSpan text, bool isForm = false) {
  RegisterModel();
  const auto fill = [&](TQzTargetValue root) {
    TQzDeserializerObjectList created;
    const auto deserializer = QzCreateDeserializer(format, root);
    deserializer->SetCreatedObjects(&created);
    if (isForm) deserializer->SetParam("UrlEncoded", "1");
    try {
      deserializer->Deserialize(AsChars(text));
    } catch (const Exception&) {
    }
    try {
      const auto named = deserializer->ReleaseInstance();
      named ? QzSerialize(format, named) : QzSerialize(format, TValueRef(root));
    } catch (const Exception&) {
    }
  };

  TOrder order;
  TOddities oddities;
  TStock stock;
  TValue any;
  fill(order);
  fill(oddities);
  fill(stock);
  fill(TValueRef::Of(any));
  fill({});
}

}  // namespace qz::model
