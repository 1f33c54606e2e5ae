#pragma once

#include <atomic>
#include <string>
#include <type_traits>

#include "Platform/rtl/Ref.h"

namespace qz {

class TTypeInfo;
template <class T>
class Type;

/// A class reference: the type information of a class, which can create its instances.
using TClass = const TTypeInfo*;

// Overload resolution among these friends finds a class's nearest described ancestor.
#define QZ_CLASS_IDENTITY(T)                                                                                     \
 public:                                                                                                         \
  using DescribedClass = T;                                                                                      \
  template <class Descendant>                                                                                    \
  friend std::enable_if_t<!std::is_same_v<Descendant, T>, T*> QzDescribedAncestor(const T*, const Descendant*) { \
    return nullptr;                                                                                              \
  }

/// Like QZ_CLASS (Rtti.h), for a header that leaves the description to QZ_DESCRIBE_CLASS in its .cpp file. What follows
/// it is public.
#define QZ_DECLARE_CLASS(T)                \
  QZ_CLASS_IDENTITY(T)                     \
  static ::qz::TClass StaticClassInfo();   \
  ::qz::TClass ClassInfo() const override; \
  static void DescribeClass(::qz::Type<T>& t)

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

  QZ_CLASS_IDENTITY(TObject)
  static TClass StaticClassInfo();
  static void DescribeClass(Type<TObject>& t);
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

  void AddRef() const noexcept override { AddRefCounting(); }
  void Release() const noexcept override { ReleaseCounting(); }
  bool GetAutoDestroy() const override { return FAutoDestroy; }
  void SetAutoDestroy(bool value) override { FAutoDestroy = value; }
  int GetRefCount() const { return FRefCount.load(std::memory_order_relaxed); }

 protected:
  /// The first reference to an object that no Ref and no other thread has seen yet, without a locked instruction.
  void AddFirstRef() const noexcept { FRefCount.store(1, std::memory_order_relaxed); }
  /// AddRef and Release, which give the count after and before their own step, for an object that acts when its
  /// count passes a mark: a second look at the count could see another thread's step instead.
  int AddRefCounting() const noexcept { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  /// The object may be gone when this returns.
  int ReleaseCounting() const noexcept {
    // Read first: once the count is down, another thread may free the object.
    const bool autoDestroy = FAutoDestroy;
    const int before = FRefCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before != 1 || !autoDestroy) return before;
    FAutoDestroy = false;  // A Ref taken by the destructor must not free the object again.
    delete this;
    return before;
  }

 private:
  mutable std::atomic<int> FRefCount = 0;
  mutable bool FAutoDestroy = false;
};

class TInterfacedObject : public Counted<TObject> {
 public:
  QZ_DECLARE_CLASS(TInterfacedObject);
};

/// An object whose state can be copied to another.
class TPersistent : public TObject {
 public:
  QZ_DECLARE_CLASS(TPersistent);

  /// Copies `source`. By default asks it to AssignTo this object.
  virtual void Assign(const TPersistent& source) { source.AssignTo(*this); }

 protected:
  /// Raises EConvertError unless a descendant knows the destination's class.
  virtual void AssignTo(TPersistent& destination) const;
};

}  // namespace qz
