#pragma once

#include <atomic>
#include <string>

#include "Platform/rtl/Ref.h"

namespace qz {

class TTypeInfo;

/// A class reference: the type information of a class, which can create its instances.
using TClass = const TTypeInfo*;

/// The root of the classes, as opposed to records. Objects have identity and are not copied.
class TObject : public virtual IInterface {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  /// The type information of the object's class, or of its nearest ancestor that has a QZ_CLASS description.
  virtual TClass ClassInfo() const;
  /// The short name of the object's real class, described or not.
  std::string ClassName() const;
};

/// Adds a thread-safe reference count to a class.
///
/// An object made by MakeRef is freed by its last Ref. One on the stack, in a member or in a unique_ptr can be
/// referenced just the same, and is never freed by that.
template <class Base>
class Counted : public Base {
 public:
  static constexpr bool IsCounted = true;

  using Base::Base;

  void AddRef() const noexcept override { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() const noexcept override {
    // Read first: once the count is down, another thread may free the object.
    const bool autoDestroy = FAutoDestroy;
    if (FRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1 || !autoDestroy) return;
    FAutoDestroy = false;  // A Ref taken by the destructor must not free the object again.
    delete this;
  }
  bool GetAutoDestroy() const override { return FAutoDestroy; }
  void SetAutoDestroy(bool value) override { FAutoDestroy = value; }
  int GetRefCount() const { return FRefCount.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<int> FRefCount = 0;
  mutable bool FAutoDestroy = false;
};

class TInterfacedObject : public Counted<TObject> {
 public:
  TClass ClassInfo() const override;
};

/// An object whose state can be copied to another.
class TPersistent : public TObject {
 public:
  TClass ClassInfo() const override;

  /// Copies `source`. By default asks it to AssignTo this object.
  virtual void Assign(const TPersistent& source) { source.AssignTo(*this); }

 protected:
  /// Raises EConvertError unless a descendant knows the destination's class.
  virtual void AssignTo(TPersistent& destination) const;
};

}  // namespace qz
