#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/rtl/Lists.h"
#include "common/uQzObject.h"
#include "ipc/invoke/Attributes.h"

namespace qz {

/// Makes one call to a method or property of a module. A protocol's descendant reads the arguments and writes the
/// result. Failures are plain Exceptions.
///
/// An object that a method returns by plain pointer, or leaves in an argument, is freed with the invoker. The module,
/// the server, a property's object (also when a method returns it), a component with an owner and an object that frees
/// itself never are.
class TQzInvoker : public TQzObject {
 public:
  /// The server may be null.
  TQzInvoker(TComponent* appServer, TComponent* module, std::string_view moduleName)
      : FAppServer(appServer), FModule(module), FModuleName(moduleName) {}

  /// Binds a member, makes the header and gives every argument its zero value or a new object. After CanInvoke has run,
  /// as it has when HasMethod met the name, the last four arguments say what to bind; otherwise they are ignored.
  virtual void Initialize(std::string_view methodOrPropertyName, const TTypeInfo* moduleType = nullptr,
                          const TRttiMethod* method = nullptr, const TRttiProperty* property = nullptr,
                          bool isInvokable = false);
  /// Makes the call. An object in the result lives at least as long as the result and the invoker both do.
  TValue Invoke();

  bool CanInvoke(const TRttiMethod& method);
  bool CanInvoke(const TRttiProperty& property);
  /// Finds the first invokable method of that name, ignoring case, else such a property, and nulls the other. When the
  /// answer is false, they hold the members of that name that cannot be invoked, or null.
  bool HasMethod(const TTypeInfo* moduleType, std::string_view name, const TRttiMethod*& method,
                 const TRttiProperty*& property);

  TComponent* GetAppServer() const { return FAppServer; }
  /// The server's property of that name; empty without a server.
  std::string GetTargetNameSpace() const;
  TComponent* GetModule() const { return FModule; }
  const std::string& GetModuleName() const { return FModuleName; }
  /// As the request spelt it.
  const std::string& GetMethodOrPropertyName() const { return FMethodOrPropertyName; }
  /// Never null after Initialize.
  TObject* GetMethodHeader() const { return FMethodHeader.get(); }
  TQzInvokableMethodAccess GetAccess() const;
  bool GetSessionRequired() const;
  /// The objects that are freed with the invoker.
  TObjectList<TObject>& GetCreatedObjects() { return FCreatedObjects; }

  /// Empty for a property.
  std::span<const TRttiParameter> GetParameters() const { return FParameters; }
  int ArgumentCount() const { return static_cast<int>(FArgs.size()); }
  /// The argument itself, a variable of its parameter's C++ type, which a reader fills in place. Raises EListError.
  TValue& GetArgument(int index);
  void SetArgument(int index, TValue value) { GetArgument(index) = std::move(value); }
  /// Puts a new object into an argument of class type, whichever way that holds it, and frees the one it replaces.
  void SetArgumentObject(int index, std::unique_ptr<TObject> object);

  /// These look for a parameter's name, ignoring case. Without a match the value is empty and the index -1.
  bool FindArgument(std::string_view name, TParamFlag flag, TValue& value) const;
  bool FindArgument(std::string_view name, TValue& value) const;
  bool FindArgument(std::string_view name, int& index) const;

 protected:
  virtual TQzInvokableMethodType GetInvokeType() const = 0;
  /// Calls the member. An override writes the result, and empties it to take an object over.
  virtual void _Invoke(TValue& result);

  /// Hands over a result's object and empties the result. Null, with nothing changed, when the invoker would not have
  /// freed that object.
  std::unique_ptr<TObject> ExtractResultObject(TValue& result);
  /// Sets FModuleType from the module's class, unless it is set. It stays null for a class without a description.
  void FindModuleType();

  // First, so that it outlives the values that point into it.
  TObjectList<TObject> FCreatedObjects;
  TComponent* const FAppServer;
  TComponent* const FModule;
  const std::string FModuleName;
  std::vector<TValue> FArgs;
  std::span<const TRttiParameter> FParameters;
  /// The var and out parameters, by position.
  std::map<int, const TRttiParameter*> FOutputParams;
  const TTypeInfo* FModuleType = nullptr;
  std::string FMethodOrPropertyName;
  /// After Initialize exactly one of these is set.
  const TRttiMethod* FMethod = nullptr;
  const TRttiProperty* FProperty = nullptr;
  std::unique_ptr<TObject> FMethodHeader;

 private:
  const TRttiMember& BoundMember() const;
  void CreateMethodHeader();
  void PrepareArgument(int index);
  bool ResultIsLent() const;
  bool MayFree(const TValueRef& value) const;
  void Collect(const TValueRef& value);
};

}  // namespace qz
