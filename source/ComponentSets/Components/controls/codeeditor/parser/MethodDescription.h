#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/rtl/Exception.h"
#include "Platform/rtl/Object.h"

namespace qz {

enum class TQzParamType { ptVar, ptOut, ptConst, ptNone };
enum class TMethodKind { mkProcedure, mkFunction };

struct TQzMethodParam {
  std::string Name;
  TQzParamType ParamType = TQzParamType::ptNone;
  /// The name of its type.
  std::string ParamVarType;
};

/// The signature of an event, for tools that write its handler.
class TQzMethodDescription {
 public:
  bool IsFunction() const { return ProcType == TMethodKind::mkFunction; }

  int GetParamCount() const { return static_cast<int>(FParams.size()); }
  const TQzMethodParam& GetParams(int index) const {
    CheckIndex(index, FParams.size());
    return FParams[index];
  }
  /// Appends an empty parameter to be filled in.
  TQzMethodParam& AddParam() { return FParams.emplace_back(); }

  /// Of the component that has the event; empty for any other object.
  std::string Name;
  /// Of the event, such as "OnClick".
  std::string ProcName;
  TMethodKind ProcType = TMethodKind::mkProcedure;
  /// Empty for a procedure.
  std::string ResultType;

 private:
  std::deque<TQzMethodParam> FParams;
};

/// Nothing unless the description of the instance's class publishes an event of that name.
std::optional<TQzMethodDescription> GetMethodDescription(const TObject* instance, std::string_view propName);

}  // namespace qz
