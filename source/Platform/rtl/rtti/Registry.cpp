#include "Platform/rtl/rtti/Registry.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

#include "Platform/rtl/DateTime.h"
#include "Platform/rtl/Numbers.h"
#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "Platform/rtl/Variant.h"

namespace qz {
namespace {

/// Gathers, in first-visit order, the unregistered types that a type reaches.
class Reachable {
 public:
  std::vector<const TTypeInfo*> Types;

  void Visit(const TTypeInfo* type) {
    if (!type || type->IsRegistered || !FSeen.insert(type).second) return;
    Types.push_back(type);
    Visit(type->BaseType);
    Visit(type->ElementType());
    VisitSignature(*type);
    for (const TTypeInfo* argument : type->GenericArguments) Visit(argument);
    for (const TRttiProperty& property : type->DeclaredProperties) Visit(property.Type());
    for (const TRttiField& field : type->DeclaredFields) Visit(field.Type());
    for (const TRttiMethod& method : type->DeclaredMethods) VisitSignature(method);
  }

 private:
  void VisitSignature(const TRttiSignature& signature) {
    for (const TRttiParameter& parameter : signature.Parameters) Visit(parameter.Type());
    Visit(signature.ReturnType());
  }

  std::unordered_set<const TTypeInfo*> FSeen;
};

class Registry {
 public:
  // Never destroyed, like the types it lists.
  static Registry& Instance() {
    static Registry* const instance = new Registry;
    return *instance;
  }

  void Register(const TTypeInfo* root) {
    Reachable reachable;
    reachable.Visit(root);  // Runs descriptions, so not under the lock.
    const std::lock_guard lock(FLock);
    for (const TTypeInfo* type : reachable.Types) {
      if (type->IsRegistered.exchange(true)) continue;
      FQualified.emplace(type->QualifiedName, type);
      if (type->Name != type->QualifiedName) FQualified.emplace(type->Name, type);
      FSchema.emplace(type->SchemaName(), type);
      for (const std::string& alias : type->Aliases) FSchema.emplace(alias, type);
    }
  }

  void AddAlias(const TTypeInfo* type, std::string_view alias) {
    const std::lock_guard lock(FLock);
    FSchema.emplace(alias, type);
  }

  const TTypeInfo* Find(std::string_view name, TTypeNameKind nameKind, TQzMainTypeKind mainKind) {
    if (nameKind == tnkSchema) name.remove_prefix(name.find(':') + 1);
    const std::shared_lock lock(FLock);
    const TTypeInfo* inOtherCase = nullptr;
    for (auto [entry, end] = (nameKind == tnkSchema ? FSchema : FQualified).equal_range(name); entry != end; ++entry) {
      if (mainKind != mtkOther && entry->second->MainTypeKind() != mainKind) continue;
      if (entry->first == name) return entry->second;
      if (!inOtherCase) inOtherCase = entry->second;
    }
    return inOtherCase;
  }

 private:
  Registry() {
    // string comes before the other types that share its schema name.
    RegisterEach<std::string, bool, int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t, uint64_t, float,
                 double, Extended, char, char16_t, std::u16string, ByteString, TDate, TTime, TDateTime, Variant, TValue,
                 TObject, std::vector<std::string>, Bytes>();
    AddAlias(TypeOf<int64_t>(), "integer");
  }

  template <class... T>
  void RegisterEach() {
    (Register(TypeOf<T>()), ...);
  }

  std::shared_mutex FLock;
  std::multimap<std::string, const TTypeInfo*, TextLess> FQualified, FSchema;
};

}  // namespace

void RegisterType(const TTypeInfo* type) {
  if (type && !type->IsRegistered) Registry::Instance().Register(type);
}

void RegisterTypeAlias(const TTypeInfo* type, std::string_view alias) {
  RegisterType(type);
  Registry::Instance().AddAlias(type, alias);
}

const TTypeInfo* FindType(std::string_view name, TTypeNameKind nameKind, TQzMainTypeKind mainKind) {
  return Registry::Instance().Find(name, nameKind, mainKind);
}

TClass GetClass(std::string_view name) {
  const TTypeInfo* type = FindType(name, tnkQualified, mtkComplex);
  return type && type->Kind == tkClass ? type : nullptr;
}

}  // namespace qz
