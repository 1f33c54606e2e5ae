/*
 * Records the types that a module uses, each with the details of its kind, for later description.
 * TQzASRTypes::GetTypeInfo calls itself for element types, base classes, properties, fields and
 * generic arguments, so one call takes in everything reachable from a type. A new type is added
 * under its qualified name before those inner calls, which is why a type that refers back to
 * itself is found instead of being added without end. The result is the entry from the general
 * type registry, whether or not a description was stored for it.
 */
#include <algorithm>
#include <array>

#include "Platform/rtl/Lists.h"
#include "Platform/rtl/Text.h"
#include "common/uQzTypes.h"
#include "ipc/uQzAppServerRtti.h"
#include "xml/serialization/Hints.h"

namespace qz {
namespace {

/// The suite's own bases, which a description stops at.
bool IsLeftOut(const TTypeInfo& type) {
  constexpr std::array first = {"TValue", "TComponent", "TDataModule", "TForm"};
  constexpr std::array then = {"TQzComponent",        "TQzMemoryStream", "TQzObject",
                               "TQzJSONBase",         "TQzSOAPResponse", "TQzSerializableComponent",
                               "TQzCustomSimpleType", "TQzDOMNode",      "TQzDOMObject"};
  return std::ranges::find(first, type.Name) != first.end() || type.SchemaName() == "any" ||
         std::ranges::find(then, type.Name) != then.end();
}

TOrdType OrdTypeOf(const TTypeInfo& type) {
  // Without storage information four bytes are assumed. Every size other than 1 and 2 ends in the
  // long types, so a one-byte unsigned type gives otUByte and an eight-byte one otULong.
  const size_t size = type.Storage ? type.Storage->Size : 4;
  if (size == 1) return type.IsSigned ? otSByte : otUByte;
  if (size == 2) return type.IsSigned ? otSWord : otUWord;
  return type.IsSigned ? otSLong : otULong;
}

std::string UnitOf(std::string_view qualifiedName) {
  // The generic part is cut off first, since its arguments may hold dots as well:
  // "Lib.Lists.TList<App.TItem>" has to give "Lib.Lists". A name without a dot gives an empty
  // unit.
  const std::string_view plain = qualifiedName.substr(0, qualifiedName.find('<'));
  const size_t dot = plain.rfind('.');
  return std::string(dot == plain.npos ? std::string_view() : plain.substr(0, dot));
}

// Values outside 32 bits stop at the nearest limit instead of wrapping: 4294967295 becomes
// 2147483647, where a plain cast would give -1.
int32_t Narrow(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace

const TTypeInfo* TQzASRTypes::GetTypeInfo(std::string_view moduleName, const TTypeInfo* rttiType) const {
  if (!rttiType) return nullptr;
  const TTypeInfo* entry = TQzTypes::GetTypeInfo(rttiType);
  QZ_ASSERT(entry, "A described type needs its registry entry");
  // Returning before anything is stored also ends the climb through the base classes.
  if (IsLeftOut(*rttiType)) return entry;

  TQzASRType type;
  bool exists = FindType(entry->QualifiedName, type);
  // A type with a built-in schema name is not recorded and exists stays false for it, so it gets
  // no module either. Its generic arguments are still visited at the end.
  if (!exists && !entry->SchemaName("xsd").starts_with("xsd:")) {
    exists = true;
    type = Add(entry->QualifiedName);
    type.SetUnitName(UnitOf(entry->QualifiedName));
    type.SetQualifiedName(entry->QualifiedName);
    type.AddSchemaName(entry->SchemaName(), entry->SchemaDataType);
    type.SetKind(entry->Kind);
    switch (entry->Kind) {
      case tkEnumeration: {
        const TQzASREnumType view = type.GetEnumTypeInfo();
        view.SetOrdType(OrdTypeOf(*entry));
        view.SetMinValue(Narrow(entry->MinValue()));
        view.SetMaxValue(Narrow(entry->MaxValue()));
        // An enumeration here is never a subrange of another.
        view.SetUnderlyingType(TypeOf<int32_t>());
        for (const TEnumValue& value : entry->EnumValues) view.AddName(value.Name, Narrow(value.Ordinal));
        break;
      }
      case tkSet: {
        const TQzASRSetType view = type.GetSetTypeInfo();
        view.SetElementType(GetTypeInfo(moduleName, entry->ElementType()));
        view.SetByteOffSet(0);
        break;
      }
      case tkClass: {
        const TQzASRClassType view = type.GetClassTypeInfo();
        const std::string name = LowerCase(entry->QualifiedName);
        // The order of the tests matters, because "objectlist<" contains "list<":
        // "tobjectlist<titem>" must be caught by the first one. Lists are given a common list
        // class as base in place of their real one.
        const TTypeInfo* base = name.find("objectlist<") != name.npos ? TypeOf<TCustomObjectList>()
                                : name.find("list<") != name.npos || name.find("enumerable<") != name.npos
                                    ? TypeOf<TCustomList>()
                                    : entry->BaseType;
        view.SetBaseType(GetTypeInfo(moduleName, base));
        view.SetDeclaringUnitName(entry->UnitName);
        view.SetMetaClassType(entry);
        const TQzASRProperties properties = view.GetProperties();
        for (const TRttiProperty* property : entry->Properties) {
          const SerializerHint* hint = GetSerializerHint(*property, shoName);
          // The hinted name replaces the declared one from here on, also in the check for
          // duplicates below.
          const std::string& propertyName = hint ? hint->Value : property->Name;
          if (property->Visibility != mvPublished) continue;
          // Published properties declared by classes of the System units are left out, with Name
          // as the one exception.
          if (property->Parent && property->Parent->QualifiedName.starts_with("System.") && property->Name != "Name") {
            continue;
          }
          // The first property under a name wins, so one that is declared again further along the
          // list adds no second entry.
          if (properties.HasProperty(propertyName)) continue;
          const TQzASRProperty item = properties.Add(propertyName);
          item.SetType(GetTypeInfo(moduleName, property->Type()));
          item.SetIsReadable(property->IsReadable);
          item.SetIsWritable(property->IsWritable);
          // The declaring class is looked up in the general registry, so naming it as parent does
          // not add it to the described types.
          item.SetParent(TQzTypes::GetTypeInfo(property->Parent));
        }
        break;
      }
      case tkArray: {
        const TQzASRArrayType view = type.GetArrayType();
        view.SetElementType(GetTypeInfo(moduleName, entry->ElementType()));
        view.SetTotalElementCount(static_cast<int32_t>(entry->ElementCount));
        view.SetDimensionType(0, nullptr);  // Indexes are plain numbers.
        break;
      }
      case tkRecord: {
        const TQzASRFields fields = type.GetRecordType().GetFields();
        for (const TRttiField* field : entry->Fields) {
          const TQzASRField item = fields.Add(field->Name);
          item.SetFieldType(GetTypeInfo(moduleName, field->Type()));
          item.SetOffset(static_cast<int32_t>(field->Offset()));
        }
        break;
      }
      case tkDynArray: {
        const TQzASRDynArrayType view = type.GetDynArrayType();
        const TTypeInfo* element = entry->ElementType();
        view.SetElementType(GetTypeInfo(moduleName, element));
        view.SetElementSize(static_cast<int32_t>(entry->ElementStorage->Size));
        view.SetOleAutoVarType(static_cast<uint16_t>(entry->VarType()));
        view.SetDeclaringUnitName(entry->UnitName);
        break;
      }
      default: break;
    }
  }
  // Runs for a type found from an earlier call too, so a type shared by two modules lists both.
  if (exists) type.AddModule(moduleName);
  // Every argument, however deeply nested, since each is described in its turn.
  for (const TTypeInfo* argument : entry->GenericArguments) GetTypeInfo(moduleName, argument);
  return entry;
}

}  // namespace qz
