#pragma once

#include "Platform/rtl/Bytes.h"
#include "Platform/rtl/Ref.h"

namespace qz {

/// A block of bytes that lives as long as it is referenced.
class IQzMemoryBuffer : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{6B0F3C52-91D4-4E7A-A8C3-2D5E7F1B9046}";

  virtual ByteSpan GetData() const = 0;
  size_t GetSize() const { return GetData().size(); }
};

Ref<IQzMemoryBuffer> QzCreateMemoryBuffer(Bytes data);

}  // namespace qz
