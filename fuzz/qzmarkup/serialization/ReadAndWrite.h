#pragma once

#include "Model.h"

namespace qz::model {

/// Builds, through the API, a value as deep as the first bytes say, nested through objects and TValues in turn, and
/// often beyond the depth limit, and writes it: the writer must refuse what is too deep rather than run out of stack.
inline void WriteDeep(TQzSerializeFormat format, ByteSpan text) {
  const size_t depth = text.size() < 2 ? 0 : (size_t{text[0]} << 8 | text[1]) % 4096;
  TStock root;
  TStock* last = &root;
  for (size_t level = 0; level < depth; ++level) {
    auto inner = std::make_unique<TStock>();
    TStock* next = inner.get();
    level % 2 ? void(last->Inner = std::move(inner)) : void(last->Any = TValue(std::move(inner)));
    last = next;
  }
  try {
    QzSerialize(format, root);
  } catch (const Exception&) {
  }
}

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

  WriteDeep(format, text);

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
