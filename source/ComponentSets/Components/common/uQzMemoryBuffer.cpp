/*
 * Moves the caller's bytes into a reference-counted object, whose GetData returns a view that
 * holds only while some Ref keeps the buffer alive.
 */
#include "common/uQzMemoryBuffer.h"

#include "Platform/rtl/Object.h"

namespace qz {
namespace {

class TMemoryBuffer : public TInterfacedObject, public IQzMemoryBuffer {
 public:
  explicit TMemoryBuffer(Bytes data) : FData(std::move(data)) {}

  ByteSpan GetData() const override { return FData; }

 private:
  Bytes FData;
};

}  // namespace

Ref<IQzMemoryBuffer> QzCreateMemoryBuffer(Bytes data) { return MakeRef<TMemoryBuffer>(std::move(data)); }

}  // namespace qz
