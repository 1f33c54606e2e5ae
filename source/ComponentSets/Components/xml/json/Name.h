#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/rtl/Arena.h"

namespace qz::detail {

/// A member's name, in one word: a pointer to a record of its text. A load keeps each name once in its arena, for all
/// its members of that name; a name given any other way has a record of its own on the heap.
class JSONName {
 public:
  /// The size, then the text.
  struct Record {
    uint32_t Size;
    bool OnHeap;

    std::string_view GetText() const { return {reinterpret_cast<const char*>(this + 1), Size}; }
    /// In `arena`, or else on the heap.
    static const Record* Make(std::string_view text, TArena* arena);
  };

  JSONName() : FRecord(&Empty) {}
  explicit JSONName(std::string_view text) : FRecord(text.empty() ? &Empty : Record::Make(text, nullptr)) {}
  /// Shares a record of a load.
  explicit JSONName(const Record* record) : FRecord(record) {}
  JSONName(const JSONName&) = delete;
  JSONName& operator=(const JSONName&) = delete;
  ~JSONName() { Free(); }

  std::string_view GetText() const { return FRecord->GetText(); }
  /// Whether it holds memory of its own, which only its destructor gives back.
  bool OwnsMemory() const { return FRecord->OnHeap; }
  void SetText(std::string_view text);

 private:
  static const Record Empty;

  void Free() {
    if (FRecord->OnHeap) ::operator delete(const_cast<Record*>(FRecord));
  }

  const Record* FRecord;
};

}  // namespace qz::detail
