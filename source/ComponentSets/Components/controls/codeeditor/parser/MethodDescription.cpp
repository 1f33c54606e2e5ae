/*
 * Turns the run-time description of a published event into a plain signature. GetMethodDescription
 * finds the property by name and copies out its parameters and result as text, with ParamTypeOf
 * reducing each parameter's flags to one passing mode.
 */
#include "controls/codeeditor/parser/MethodDescription.h"

#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz {
namespace {

// The order of the tests decides when several flags are set: pfConst with pfVar gives ptConst.
TQzParamType ParamTypeOf(TParamFlags flags) {
  if (flags.Contains(pfOut)) return TQzParamType::ptOut;
  if (flags.Contains(pfConst)) return TQzParamType::ptConst;
  return flags.Contains(pfVar) ? TQzParamType::ptVar : TQzParamType::ptNone;
}

}  // namespace

std::optional<TQzMethodDescription> GetMethodDescription(const TObject* instance, std::string_view propName) {
  const TRttiProperty* property = instance ? instance->ClassInfo()->GetProperty(propName) : nullptr;
  // A null instance ends here too, as it leaves the property null.
  if (!property || property->Visibility != mvPublished || property->Type()->Kind != tkMethod) return std::nullopt;
  const TTypeInfo& event = *property->Type();

  TQzMethodDescription description;
  if (const auto* component = dynamic_cast<const TComponent*>(instance)) description.Name = component->GetName();
  description.ProcName = property->Name;
  for (const TRttiParameter& parameter : event.Parameters) {
    description.AddParam() = {parameter.Name, ParamTypeOf(parameter.Flags), parameter.Type()->Name};
  }
  if (const TTypeInfo* result = event.ReturnType()) {
    description.ProcType = TMethodKind::mkFunction;
    description.ResultType = result->Name;
  }
  return description;
}

}  // namespace qz
