/*
 * Builds the models and the parameter descriptions of a Swagger document from runtime type
 * information. AddType describes a type inside a JSON object; for an enumeration, set, record or
 * class it writes a reference and calls AddModel, which enters the type in the shared models
 * object and calls AddType back for its members. AddModel enters the name before it visits the
 * members, and that ends the recursion for types that refer to themselves. AddParameter,
 * AddMethodParameter and AddParamsModel describe arguments and register the types they need in the
 * same models object.
 */
#include <algorithm>

#include "common/uQzStringUtils.h"
#include "common/uQzTypes.h"
#include "ipc/describe/Members.h"
#include "ipc/describe/Swagger.h"
#include "xml/json/TypedValues.h"
#include "xml/serialization/MemberPlan.h"

namespace qz::describe {
namespace {

bool IsXSValueType(const TTypeInfo* type) { return type->QualifiedName.starts_with("uQzXSTypes."); }

/// A simple type's wrapper object stands for the type it wraps.
const TTypeInfo* Unwrapped(const TTypeInfo* type) {
  // The wrapped type comes from the generic arguments where they are recorded, otherwise from the
  // text between the angle brackets of the name. For "TFoo<Integer>", open is 4 and close is 12,
  // so the seven characters from position 5 give "Integer".
  if (type->TypeKind != qtkClass || !type->InheritsFrom(TypeOf<TQzCustomSimpleType>())) return type;
  if (!type->GenericArguments.empty()) return TQzTypes::GetTypeInfo(type->GenericArguments.front());
  const size_t open = type->Name.find('<');
  const size_t close = type->Name.find('>', open);
  const TTypeInfo* wrapped =
      open == std::string::npos || close == std::string::npos
          ? nullptr
          : TQzTypes::GetTypeInfo(std::string_view(type->Name).substr(open + 1, close - open - 1), tnkQualified, false);
  // If the lookup finds nothing, the wrapper describes itself, so callers get a usable type either
  // way.
  return wrapped ? wrapped : type;
}

std::vector<TEnumValue> Ordered(const TTypeInfo& type) {
  // Works on a copy, so the registry's own order stays as it is. The sort is stable: enumerators
  // that share an ordinal keep their declared order.
  std::vector<TEnumValue> values = type.EnumValues;
  std::ranges::stable_sort(values, {}, &TEnumValue::Ordinal);
  return values;
}

TQzJSONObject* AddObject(TQzJSONObject& parent, std::string_view name) {
  return parent.AddMember(name, jdtObject)->GetAsObject();
}
TQzJSONArray* AddArray(TQzJSONObject& parent, std::string_view name) {
  return parent.AddMember(name, jdtArray)->GetAsArray();
}

void AddEnumProperties(TQzJSONObject& properties, const TTypeInfo& enumeration, std::string_view description,
                       bool asRange, uint64_t mask) {
  TQzJSONObject* asString = AddObject(properties, "asString");
  asString->AddMember("type", "string");
  asString->AddMember("description", description);
  TQzJSONArray* names = AddArray(*asString, "enum");
  const std::vector<TEnumValue> values = Ordered(enumeration);
  for (const TEnumValue& value : values) names->AddValue(value.Name);

  TQzJSONObject* asInt = AddObject(properties, "asInt");
  asInt->AddMember("type", "integer");
  asInt->AddMember("description", "");
  // Only the range form reads the mask; with a plain enumeration the ordinals are listed one by
  // one and the caller passes 0.
  if (asRange) {
    // An empty vector has no front(), hence the test before it is read.
    asInt->AddMember("minimum", values.empty() ? int64_t{0} : values.front().Ordinal);
    asInt->AddMember("maximum", static_cast<int64_t>(mask));
  } else {
    TQzJSONArray* ordinals = AddArray(*asInt, "enum");
    for (const TEnumValue& value : values) ordinals->AddValue(value.Ordinal);
  }
}

}  // namespace

void SortParameters(std::vector<TMethodParameter>& parameters) {
  // Parameters with the same Idx keep the order in which they came.
  std::ranges::stable_sort(parameters, {}, &TMethodParameter::Idx);
}

std::string JSONKey(std::string_view name) { return QzCharCase(name, ccFirstLower, " "); }

std::string JSONTypeName(const TTypeInfo* type) {
  // The format is needed for the call but dropped here; AddType is the one that writes it out.
  std::string format;
  return QzJSONType(type, format);
}

void AddType(TQzJSONObject& target, const TTypeInfo* entry, TQzJSONObject& models) {
  if (!entry) {
    target.AddMember("type", "void");
    return;
  }
  // This test must come before the unwrapping and the switch: these types are described by their
  // schema name alone, and AddModel refuses them too, so a reference to one would lead nowhere.
  if (IsXSValueType(entry)) {
    target.AddMember("type", entry->SchemaName());
    return;
  }
  entry = Unwrapped(entry);
  switch (entry->TypeKind) {
    case qtkBoolean: target.AddMember("type", "boolean"); break;
    case qtkEnumeration:
    case qtkSet:
    case qtkRecord:
    case qtkClass:
      // The type is already unwrapped here, so the reference and the model that AddModel enters
      // get the same name.
      target.AddMember("$ref", JSONTypeName(entry));
      AddModel(false, models, entry);
      break;
    case qtkArray:
    case qtkDynArray:
      target.AddMember("type", "array");
      // Arrays of arrays nest: an array of arrays of integers gives "items" within "items", and
      // the integer is described in the innermost one.
      AddType(*AddObject(target, "items"), TQzTypes::GetTypeInfo(entry->ElementType()), models);
      break;
    default: {
      std::string format;
      target.AddMember("type", QzJSONType(entry, format));
      if (!format.empty()) target.AddMember("format", format);
    }
  }
}

void AddModel(bool omitClassName, TQzJSONObject& models, const TTypeInfo* entry) {
  if (IsXSValueType(entry)) return;
  const std::string name = JSONTypeName(entry);
  // A class with a member of its own type comes back here through AddType and stops, because its
  // name is entered below before the members are visited. The first call for a name therefore also
  // settles whether className is listed.
  if (models.FindMember(name)) return;
  TQzJSONObject* model = AddObject(models, name);
  model->AddMember("id", name);
  TQzJSONObject* properties = AddObject(*model, "properties");
  TQzJSONArray* required = AddArray(*model, "required");
  // Unwrapping waits until the name is taken, so the model is found under the name by which the
  // caller refers to it.
  entry = Unwrapped(entry);

  if (entry->TypeKind == qtkEnumeration) {
    AddEnumProperties(*properties, *entry, "", false, 0);
    return;
  }
  if (entry->TypeKind == qtkSet) {
    const TTypeInfo* element = TQzTypes::GetTypeInfo(entry->ElementType());
    // The largest value is that of every member together.
    AddEnumProperties(*properties, *element, "set of " + JSONTypeName(element), true, entry->FullMask());
    return;
  }
  if (!omitClassName) {
    AddObject(*properties, "className")->AddMember("type", "string");
    // Records list className as a property too, but only classes require it.
    if (entry->TypeKind == qtkClass) required->AddValue("className");
  }
  // What the serializer writes, under the names it writes.
  for (const detail::TPlannedMember& member : detail::TMemberPlan::Of(*entry).Written) {
    const TTypeInfo* type = TQzTypes::GetTypeInfo(member.Type);
    if (!type) {
      // By now the model is already in models with the members before this one, so whoever catches
      // the exception holds a partly filled object.
      throw Exception(Format(member.Member->IsField ? "Failed to retrieve the typeinfo for %s.%s"
                                                    : "Failed to retrieve the typeinfo for the %s.%s",
                             entry->QualifiedName, member.Member->Name));
    }
    const std::string key = JSONKey(member.Name);
    AddType(*AddObject(*properties, key), type, models);
    required->AddValue(key);
  }
}

void AddParamsModel(TQzJSONObject& models, std::string_view name, const std::vector<TMethodParameter>& parameters) {
  // Shares the models object with the type models, so a name taken there by a type also counts as
  // present. The parameters are written in the order given; SortParameters can put them by Idx
  // first.
  if (models.FindMember(name)) return;
  TQzJSONObject* model = AddObject(models, name);
  model->AddMember("id", name);
  TQzJSONObject* properties = AddObject(*model, "properties");
  TQzJSONArray* required = AddArray(*model, "required");
  for (const TMethodParameter& parameter : parameters) {
    // As the JSON invoker sends them.
    const std::string key = parameter.IsResult ? JSONKey(name) + "Result" : JSONKey(parameter.Name);
    AddType(*AddObject(*properties, key), parameter.ParamType, models);
    required->AddValue(key);
  }
}

TQzJSONObject* AddParameter(TQzJSONObject& models, TQzJSONBase& parent, const TRttiObject& owner, std::string_view name,
                            std::string_view parameterType, const TTypeInfo* entry, bool required) {
  // These types are listed as optional, whatever the caller asked for.
  if (entry && IsXSValueType(entry)) required = false;
  TQzJSONObject* parameter;
  // The parent decides the shape. In an object the parameter is a member under its name and
  // parameterType is ignored; in an array it is a nameless object that carries name and paramType
  // itself, so the kind may not be empty there.
  if (TQzJSONObject* object = dynamic_cast<TQzJSONObject*>(&parent)) {
    parameter = AddObject(*object, name);
  } else {
    QZ_ASSERT(!parameterType.empty(), "A parameter object needs its kind");
    parameter = parent.AddValue(jdtObject)->GetAsObject();
    parameter->AddMember("name", JSONKey(name));
    parameter->AddMember("paramType", parameterType);
  }
  std::string defaultText, text;
  GetArgumentDocumentation(owner, name, defaultText, text, TBreaks::Pairs);
  parameter->AddMember("description", text);
  parameter->AddMember("required", required);
  // A null type is described as "void" and must leave here, since everything below reads the
  // entry.
  if (!entry) {
    AddType(*parameter, entry, models);
    return parameter;
  }
  const TQzMainTypeKind mainKind = entry->MainTypeKind();
  // The range test relies on the declared order of TQzMainTypeKind: a kind inserted between
  // mtkInteger and mtkDateTime would get default values as well.
  if (!defaultText.empty() && mainKind >= mtkInteger && mainKind <= mtkDateTime) {
    parameter->AddMember("defaultValue", mainKind == mtkString ? StripQuotes(defaultText) : defaultText);
  }
  switch (entry->Kind) {
    case tkEnumeration:
    case tkSet:
    case tkClass:
    case tkRecord: {
      const std::string type = JSONTypeName(entry);
      parameter->AddMember("type", type);
      // A boolean also has the kind tkEnumeration, so the written name tells it apart and keeps it
      // from getting a model with enumerator names.
      if (!SameText(type, "boolean")) AddModel(true, models, entry);
      break;
    }
    default: AddType(*parameter, entry, models);
  }
  if (!entry->IsSimpleType()) AddModel(true, models, entry);
  return parameter;
}

TQzJSONObject* AddMethodParameter(TQzJSONObject& models, TQzJSONBase& parent, const TRttiObject& owner,
                                  const TRttiParameter& parameter, std::string_view parameterType, bool required) {
  std::string defaultText, text;
  GetArgumentDocumentation(owner, parameter.Name, defaultText, text, TBreaks::Pairs);
  // A caller can force required but not forbid it. With false, the argument is still required
  // unless it travels in a header or its documentation gives a default value.
  if (!required) required = !IsMethodHeaderParam(parameter) && defaultText.empty();
  return AddParameter(models, parent, owner, parameter.Name, parameterType, TQzTypes::GetTypeInfo(parameter.Type()),
                      required);
}

const TRttiParameter* FindStreamParameter(const TRttiSignature& method) {
  for (const TRttiParameter& parameter : method.Parameters) {
    // The first match wins and out parameters are passed over. The pointer leads into the
    // signature's own list, so it lasts no longer than that list stays unchanged; null means that
    // the method takes no stream.
    if (!parameter.Flags.Contains(pfOut) && IsStreamType(parameter.Type())) return &parameter;
  }
  return nullptr;
}

}  // namespace qz::describe
