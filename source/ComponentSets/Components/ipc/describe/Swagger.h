#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml/uQzJSON.h"

// The pieces of the Swagger 1.2 declarations: types, models and parameters.

namespace qz::describe {

/// A parameter, a result (index -1, named "Result") or a property's value (index -1, named "Value").
struct TMethodParameter {
  int Idx;
  std::string Name;
  const TTypeInfo* ParamType;
  TParamFlags Flags;
  bool IsResult = false;
};

/// In the order of their indexes, so that a result comes first.
void SortParameters(std::vector<TMethodParameter>& parameters);

/// The members that describe a value's type: "type" (and "format"), "$ref" or an array's "items".
void AddType(TQzJSONObject& target, const TTypeInfo* entry, TQzJSONObject& models);
/// The model of a class, record, enumeration or set, once per name.
void AddModel(bool omitClassName, TQzJSONObject& models, const TTypeInfo* entry);
/// The model of what an answer with var or out parameters holds, keyed as the JSON answer does: the method's name
/// followed by "Result", then the parameters' names.
void AddParamsModel(TQzJSONObject& models, std::string_view name, const std::vector<TMethodParameter>& parameters);
/// A parameter object appended to an array (with "name" and "paramType"), or a model property of an object.
TQzJSONObject* AddParameter(TQzJSONObject& models, TQzJSONBase& parent, const TRttiObject& owner, std::string_view name,
                            std::string_view parameterType, const TTypeInfo* entry, bool required);
TQzJSONObject* AddMethodParameter(TQzJSONObject& models, TQzJSONBase& parent, const TRttiObject& owner,
                                  const TRttiParameter& parameter, std::string_view parameterType, bool required);
/// The first input whose type is a stream class, or null.
const TRttiParameter* FindStreamParameter(const TRttiSignature& method);

/// A name as the JSON serializer writes it.
std::string JSONKey(std::string_view name);
std::string JSONTypeName(const TTypeInfo* type);

}  // namespace qz::describe
