/*
 * Turns a verb and a resource name into a member of the module and hands it to the JSON invoker,
 * which does the rest. Candidates are tried in order of preference, and the first one that can be
 * called wins. If none can, the base is still called, either with a member that was found but
 * refused or with the plain resource name.
 */
#include "ipc/invoke/RESTInvoker.h"

#include <array>

#include "common/uQzStringUtils.h"

namespace qz {

void TQzRESTInvoker::Initialize(TQzRESTInvokeType verb, std::string& methodOrPropName, TQzStringStream* queryParams,
                                TQzStringStream* pathParams, IQzBodyContent* bodyContent) {
  using TCandidates = std::array<std::string_view, 3>;
  // Verbs with fewer than three names leave the remaining entries empty, and the search stops at
  // the first empty one.
  TCandidates prefixes;
  switch (verb) {
    case restGet: prefixes = {"Get"}; break;
    case restCreate: prefixes = {"Create", "Set", "Update"}; break;
    case restUpdate: prefixes = {"Set", "Update", "Create"}; break;
    case restDelete: prefixes = {"Delete"}; break;
    case restPartialUpdate: prefixes = {"PartialUpdate", "Update", "Set"}; break;
    default: throw Exception("An unsupported TQzRESTInvokeType was used in the TQzRESTInvoker.Initialize!");
  }
  FindModuleType();
  // Without a type the base reports the failure.
  if (!FModuleType) return TQzJSONInvoker::Initialize(methodOrPropName, queryParams, pathParams, bodyContent);

  const std::string resource = QzCharCase(methodOrPropName, ccFirstUpper);
  const TRttiMethod* refusedMethod = nullptr;
  const TRttiProperty* refusedProperty = nullptr;
  for (const std::string_view prefix : prefixes) {
    if (prefix.empty()) break;
    const std::string candidate = std::string(prefix) + resource;
    const TRttiMethod* method = nullptr;
    const TRttiProperty* property = nullptr;
    if (HasMethod(FModuleType, candidate, method, property)) {
      methodOrPropName = candidate;
      return TQzJSONInvoker::Initialize(candidate, queryParams, pathParams, bodyContent, FModuleType, method, property,
                                        true);
    }
    // HasMethod can fail and still leave a member in its out parameters. The last such member is
    // only remembered, so a later candidate that can be called still wins over it.
    if (method || property) {
      refusedMethod = method;
      refusedProperty = property;
    }
  }
  if (refusedMethod || refusedProperty) {
    return TQzJSONInvoker::Initialize(methodOrPropName, queryParams, pathParams, bodyContent, FModuleType,
                                      refusedMethod, refusedProperty, false);
  }
  // Nothing has the verb's names, so a member named as the resource itself serves.
  FModuleType = nullptr;
  TQzJSONInvoker::Initialize(methodOrPropName, queryParams, pathParams, bodyContent);
}

}  // namespace qz
