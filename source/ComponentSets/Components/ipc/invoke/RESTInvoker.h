#pragma once

#include <cstdint>
#include <string>

#include "ipc/invoke/JSONInvoker.h"

namespace qz {

/// What a REST request asks to do with its resource. The module maps GET and HEAD to restGet, PUT to restCreate, POST
/// to restUpdate, DELETE to restDelete and PROPPATCH to restPartialUpdate: PUT creates and POST updates.
enum class TQzRESTInvokeType : uint8_t { restGet, restCreate, restUpdate, restDelete, restPartialUpdate };
using enum TQzRESTInvokeType;

/// Calls the module's method for a verb and a resource, and otherwise works as the JSON invoker: the same argument
/// sources, result formats and Invoke.
///
/// For a resource "item" the candidates are, in order:
///
/// | verb | methods tried |
/// |---|---|
/// | restGet | GetItem |
/// | restCreate | CreateItem, SetItem, UpdateItem |
/// | restUpdate | SetItem, UpdateItem, CreateItem |
/// | restDelete | DeleteItem |
/// | restPartialUpdate | PartialUpdateItem, UpdateItem, SetItem |
///
/// When none of them can be called, a member named exactly as the resource serves every verb, GET included.
class TQzRESTInvoker : public TQzJSONInvoker {
 public:
  using TQzJSONInvoker::TQzJSONInvoker;

  /// Resolves the member, writes its name back into `methodOrPropName` when a candidate matched, and reads the
  /// arguments as the JSON invoker does. Raises when nothing of either name can be called.
  void Initialize(TQzRESTInvokeType verb, std::string& methodOrPropName, TQzStringStream* queryParams,
                  TQzStringStream* pathParams, IQzBodyContent* bodyContent);

 protected:
  TQzInvokableMethodType GetInvokeType() const override { return invREST; }
};

}  // namespace qz
