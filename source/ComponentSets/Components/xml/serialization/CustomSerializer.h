#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/rtl/Stream.h"
#include "Platform/rtl/StringList.h"
#include "common/uQzObject.h"
#include "xml/serialization/BoundValue.h"
#include "xml/serialization/Serializable.h"

namespace qz {

QZ_EXCEPTION(EQzSerializeException, Exception);

class IQzCustomSerializer : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{8A411E1C-4227-4C97-B9BC-0704A2215768}";

  /// An object as a TObject*, and the address of any other value.
  virtual void* GetInstancePtr() const = 0;

  /// A parameter that is not set here is looked up in the parents. Names ignore case, a flag is on only when its value
  /// is exactly "true", and an empty value removes the parameter. Attached objects are not owned.
  virtual TObject* GetObjParam(std::string_view name) const = 0;
  virtual std::string GetParam(std::string_view name) const = 0;
  virtual void SetParam(std::string_view name, std::string_view value) = 0;
  virtual void SetObjParam(std::string_view name, TObject* value) = 0;
};

/// What serializers and deserializers share: the value, the parameters, and the chain of parents that are busy with
/// the values around it. Each is used once, by one thread.
class TQzCustomSerializer : public TQzObject, public virtual IQzCustomSerializer {
 public:
  QZ_DECLARE_CLASS(TQzCustomSerializer);

  virtual TQzSerializeFormat GetFormat() const = 0;

  /// Sets the value to write or fill. Raises for an interface, an event, a pointer or a class reference.
  void Bind(TQzBoundValue value);
  void* GetInstancePtr() const override { return FInstance.Address; }
  /// Null when nothing is bound.
  const TTypeInfo* GetInstanceTypeInfo() const { return FInstanceTypeInfo; }
  /// The bound object. Raises EInvalidCast when there is none of that class.
  template <class T>
  T& GetInstance() const {
    if (T* object = dynamic_cast<T*>(FObject)) return *object;
    throw EInvalidCast("Invalid class typecast");
  }

  TObject* GetObjParam(std::string_view name) const override;
  std::string GetParam(std::string_view name) const override;
  bool HasParam(std::string_view name) const;
  void SetParam(std::string_view name, std::string_view value) override;
  void SetObjParam(std::string_view name, TObject* value) override;
  /// Sets a parameter, with its attached object, for each name=value string.
  void SetParams(const TStrings& list);

  TQzCustomSerializer* GetParent() const { return FParent; }
  /// Raises EQzSerializeException when the chain would reach MaxNestingDepth.
  virtual void SetParent(TQzCustomSerializer* parent);
  /// Whether this serializer or one of its parents is busy with the object.
  bool IsInProgress(const TObject* object) const;

 protected:
  /// Binds without the check.
  void Attach(TValue&& value, const TTypeInfo* realType);
  /// Those set on this serializer itself; null while there are none.
  const TStringList* GetParams() const { return FParams.get(); }
  /// Whether the object is a component that belongs to anything but the bound object.
  bool IsForeignComponent(const TObject* object) const;
  void CheckDepth() const;

  TQzCustomSerializer* FParent = nullptr;
  /// Shared with the parent.
  TStream* FStream = nullptr;
  TValue FValue;
  const TTypeInfo* FInstanceTypeInfo = nullptr;
  /// Null unless the value is an object.
  TObject* FObject = nullptr;
  TInstance FInstance = FObject;
  std::string FName = "root";
  int FDepth = 1;

 private:
  TStringList& Params();

  std::unique_ptr<TStringList> FParams;
};

}  // namespace qz
