/*
 * Writes Swagger 1.2 documents as JSON text: a resource listing that names modules, and an API
 * declaration that describes one module class. For a declaration, GenerateApiDeclaration walks the
 * offered methods and then the events, opens a path entry for each and lets TDeclaration fill in
 * the operations. All operations of a declaration share its "models" object, to which they add the
 * types they refer to. The invoker type decides verbs and paths, and how a session is passed.
 */
#include <algorithm>

#include "common/uQzTypes.h"
#include "ipc/appserver/AppServer.h"
#include "ipc/describe/Members.h"
#include "ipc/describe/SessionHeader.h"
#include "ipc/describe/Swagger.h"
#include "ipc/server/Registry.h"
#include "ipc/uQzSwaggerGenerator.h"

namespace qz {
namespace {

using namespace describe;

// One set serves every declaration: a member offered by either protocol is listed, whichever
// `mainType` is asked for.
constexpr TQzInvokableMethodTypes Protocols = {invJSON, invREST};

TQzJSONObject* AddObject(TQzJSONObject& parent, std::string_view name) {
  return parent.AddMember(name, jdtObject)->GetAsObject();
}
TQzJSONArray* AddArray(TQzJSONObject& parent, std::string_view name) {
  return parent.AddMember(name, jdtArray)->GetAsArray();
}

// The listing, the declaration's root and each authenticated operation all use this one shape, so
// the name "basicAuth" and the scope "execute" agree between them.
void AddBasicAuth(TQzJSONObject& parent) {
  TQzJSONObject* basic = AddObject(parent, "basicAuth");
  basic->AddMember("type", "basicAuth");
  TQzJSONObject* scope = AddArray(*basic, "scopes")->AddValue(jdtObject)->GetAsObject();
  scope->AddMember("scope", "execute");
  scope->AddMember("description", "execute a webmethod");
}

bool IsBodyVerb(std::string_view verb) { return verb == "POST" || verb == "PUT" || verb == "PROPPATCH"; }

/// The verb and path of a REST call of a method, as the REST invoker dispatches them.
std::pair<std::string, std::string> RESTRoute(const TRttiMethod& method) {
  static constexpr std::pair<std::string_view, std::string_view> prefixes[] = {
      {"Get", "GET"},  {"Create", "PUT"},    {"Update", "POST"},
      {"Set", "POST"}, {"Delete", "DELETE"}, {"PartialUpdate", "PROPPATCH"}};
  const std::string_view name = method.Name;
  for (const auto& [prefix, verb] : prefixes) {
    if (!name.starts_with(prefix)) continue;
    // A lowercase letter after the prefix means that the prefix is only part of a word.
    // "GetCustomer" gives GET and "Customer", but "Settle" does not count as "Set" and falls
    // through to the last return. A name that equals a prefix matches and leaves an empty path.
    if (name.size() > prefix.size() && name[prefix.size()] >= 'a' && name[prefix.size()] <= 'z') continue;
    return {std::string(verb), std::string(name.substr(prefix.size()))};
  }
  // Without a prefix the whole name is the path, and the verb depends on whether the method
  // returns something: a function answers GET, a procedure POST.
  return {method.ReturnType() ? "GET" : "POST", std::string(name)};
}

// Builds the operations of one declaration. One instance serves them all in turn, so what belongs
// to a single operation must be reset at the start of Build.
class TDeclaration {
 public:
  TDeclaration(TQzInvokerMainType mainType, TQzJSONObject& models) : FMainType(mainType), FModels(models) {}

  void BuildOperation(TQzJSONArray& operations, std::string_view verb, std::string_view name, const TRttiMethod& method,
                      const TTypeInfo* result) {
    Build(operations, verb, name, method, &method, nullptr, result);
  }
  void BuildOperation(TQzJSONArray& operations, std::string_view verb, std::string_view name,
                      const TRttiProperty& property, const TTypeInfo* result) {
    Build(operations, verb, name, property, nullptr, &property, result);
  }

 private:
  // Just one of `method` and `property` is set, the other is null. `member` is that same object
  // seen through its base, so access and documentation attributes are read alike for both.
  void Build(TQzJSONArray& operations, std::string_view verb, std::string_view name, const TRttiMember& member,
             const TRttiMethod* method, const TRttiProperty* property, const TTypeInfo* result);
  void AddSessionHeaderArgument(TQzJSONArray& parameters, TClass headerClass);
  void AddSessionIdHeader(TQzJSONArray& parameters);
  void Consumes(std::initializer_list<std::string_view> types) {
    // Keeps each media type once, in the order of first mention.
    for (const std::string_view type : types) {
      if (std::ranges::find(FConsumes, type) == FConsumes.end()) FConsumes.emplace_back(type);
    }
  }

  const TQzInvokerMainType FMainType;
  // Held by reference: the "models" object, and the document that holds it, must outlive this
  // instance.
  TQzJSONObject& FModels;
  // Media types that the current operation accepts as a body; while it stays empty, no "consumes"
  // member is written.
  std::vector<std::string> FConsumes;
};

// The REST form of the session: just an id in an HTTP header, which needs no model.
void TDeclaration::AddSessionIdHeader(TQzJSONArray& parameters) {
  TQzJSONObject* header = parameters.AddValue(jdtObject)->GetAsObject();
  header->AddMember("name", "X-Session-Id");
  header->AddMember("paramType", "header");
  header->AddMember("description", "Only necessary when state information is needed to be kept on the server.");
  header->AddMember("required", false);
  header->AddMember("type", "string");
}

// The form for the other invokers: the whole header object as a query parameter, required only
// under JSONP. Its "type" refers to a model by name, so the model of the same entry is added along
// with it.
void TDeclaration::AddSessionHeaderArgument(TQzJSONArray& parameters, TClass headerClass) {
  const TTypeInfo* entry = TQzTypes::GetTypeInfo(headerClass);
  TQzJSONObject* header = parameters.AddValue(jdtObject)->GetAsObject();
  header->AddMember("name", "sessionHeader");
  header->AddMember("paramType", "query");
  header->AddMember("description", "Only necessary when not using Transport Level Authentication");
  header->AddMember("required", FMainType == imtJSONP);
  header->AddMember("type", JSONTypeName(entry));
  describe::AddModel(true, FModels, entry);
}

// Works in two steps. It first sorts the method's parameters into results and inputs, because the
// shape of the answer and the need for a body depend on how many there are. Then it writes the
// operation: texts, authorization, answer type, parameters, and messages.
void TDeclaration::Build(TQzJSONArray& operations, std::string_view verb, std::string_view name,
                         const TRttiMember& member, const TRttiMethod* method, const TRttiProperty* property,
                         const TTypeInfo* result) {
  // The previous operation's media types would otherwise show up in this one.
  FConsumes.clear();
  TClass headerClass = nullptr;
  const bool authenticated = HasSessionHeaderAttribute(member, headerClass) || QzGetAccess(member) == invAuthenticated;
  // `headerClass` stays null when no attribute names a class; the common session header then
  // stands in.
  if (!headerClass) headerClass = SessionHeaderClass();

  std::vector<TMethodParameter> results, inputs;
  bool hasMimeType = false;
  if (result && result->TypeKind != qtkUnknown && !(property && member.Name.starts_with("Set"))) {
    // The index -1 lies below that of every parameter, which start at 0.
    results.push_back({-1, "Result", result, {}, true});
  }
  const TRttiParameter* sessionParameter = nullptr;
  const TRttiParameter* streamParameter = method ? FindStreamParameter(*method) : nullptr;
  if (method) {
    for (int i = 0; i < std::ssize(method->Parameters); ++i) {
      const TRttiParameter& parameter = method->Parameters[i];
      const TMethodParameter entry{i, parameter.Name, TQzTypes::GetTypeInfo(parameter.Type()), parameter.Flags};
      if (parameter.IsOutput()) {
        results.push_back(entry);
        if (parameter.Name == "mimeType") hasMimeType = true;
      }
      // A var parameter goes both ways, so it lands in both lists; an out parameter is a result
      // only.
      if (!parameter.Flags.Contains(pfOut)) inputs.push_back(entry);
      // Only the first match counts, and only for an authenticated member; otherwise such a
      // parameter is described like any other input.
      if (authenticated && !sessionParameter && IsSessionHeaderParam(parameter)) sessionParameter = &parameter;
    }
  }
  // The code below takes results[0] for the function's result when there is one, and this order
  // makes that true.
  SortParameters(results);
  SortParameters(inputs);

  TQzJSONObject* operation = operations.AddValue(jdtObject)->GetAsObject();
  operation->AddMember("method", verb);
  operation->AddMember("nickname", name);
  operation->AddMember("summary", GetDocumentation(member, "Summary", TBreaks::Pairs));
  const std::string description = GetDocumentation(member, "Description", TBreaks::Pairs);
  const std::string resultText = GetDocumentation(member, "Result", TBreaks::Pairs);
  // With the description "Adds an item" and the result text "The new id", the notes read "Adds an
  // item<br/><br/>Return Value: The new id". With one of them empty, the separator is dropped.
  operation->AddMember("notes", resultText.empty()    ? description
                                : description.empty() ? "Return Value: " + resultText
                                                      : description + "<br/><br/>Return Value: " + resultText);
  if (authenticated) AddBasicAuth(*AddObject(*operation, "authorizations"));

  TQzJSONArray* produces = AddArray(*operation, "produces");
  // Tested first because a JSONP answer is a script whatever the method returns, a stream
  // included.
  if (FMainType == imtJSONP) {
    produces->AddValue("application/javascript");
  } else if (result && IsStreamType(result)) {
    // A "Content-Type" documentation attribute replaces both default types of a stream.
    const std::string contentType = GetDocumentation(member, "Content-Type", TBreaks::Pairs);
    if (!contentType.empty()) {
      produces->AddValue(contentType);
    } else {
      produces->AddValue("application/octet-stream");
      produces->AddValue("text/plain");
    }
  } else {
    produces->AddValue("application/json");
    produces->AddValue("application/xml");
  }

  // Var and out parameters come framed in one object with the result.
  const auto isComplex = [](const TTypeInfo* type) {
    // Kinds that are described by a model of their own; other kinds are written inline by AddType.
    const TQzTypeKind kind = type->TypeKind;
    return kind == qtkEnumeration || kind == qtkSet || kind == qtkRecord || kind == qtkClass || kind == qtkInterface;
  };
  const size_t n = results.size();
  // A lone output parameter is framed too: a procedure Load with `out Count` answers with the
  // model "Load", whose one property is Count.
  if (n == 1 && !results[0].IsResult) {
    operation->AddMember("type", name);
    AddParamsModel(FModels, name, results);
  } else if ((n == 1 && isComplex(results[0].ParamType)) ||
             (n == 2 && hasMimeType &&
              (results[0].ParamType->TypeKind == qtkClass || results[0].ParamType->TypeKind == qtkInterface))) {
    // Also reached with two results when one is an output parameter named mimeType and the first
    // is a class or interface. Only the first is then described, without a frame around the two.
    const TTypeInfo* type = results[0].ParamType;
    const std::string typeName = JSONTypeName(type);
    operation->AddMember("type", typeName);
    // A Boolean can come as an enumeration, but "boolean" is a primitive type in Swagger and needs
    // no model.
    if (typeName != "boolean") describe::AddModel(true, FModels, type);
  } else if (n > 1) {
    // A function Find with an `out Count` has two results, so its answer is the model "Find" with
    // the properties "FindResult" and "Count".
    operation->AddMember("type", name);
    AddParamsModel(FModels, name, results);
  } else if (n == 1) {
    AddType(*operation, results[0].ParamType, FModels);
  }

  TQzJSONArray* parameters = AddArray(*operation, "parameters");
  // Describes the session once at most. A session parameter of the method itself takes precedence
  // over the general header, and a member that needs no authentication gets neither.
  const auto addSession = [&](bool required) {
    if (sessionParameter) {
      // A session parameter stays in the query even for body verbs, and its description is
      // replaced by the fixed hint.
      AddMethodParameter(FModels, *parameters, *method, *sessionParameter, "query", required)
          ->GetMember("description")
          ->SetAsString("Only necessary when not using Transport Level Authentication.");
    } else if (authenticated) {
      FMainType == imtREST ? AddSessionIdHeader(*parameters) : AddSessionHeaderArgument(*parameters, headerClass);
    }
  };
  if (property && verb == "EVENT") {
    // The parameters of an event are those of its handler type; a property whose type is not a
    // method type adds none.
    const TTypeInfo* type = property->Type();
    if (type->Kind == tkMethod) {
      for (const TRttiParameter& parameter : type->Parameters) {
        if (!parameter.Flags.Contains(pfOut))
          AddMethodParameter(FModels, *parameters, *property, parameter, "body", false);
      }
      Consumes({"application/json", "application/xml"});
    }
  } else if (method && IsBodyVerb(verb) && !streamParameter) {
    // All plain inputs travel together in one body object. The session parameter is described
    // apart, so it is taken off the count, and a method with no other input gets no body at all.
    size_t count = inputs.size();
    addSession(false);
    if (sessionParameter) --count;
    if (count > 0) {
      Consumes({"application/json", "application/xml"});
      // For UpdateCustomer the body and its model are both named "UpdateCustomerParams", which is
      // how "type" finds the model.
      const std::string model = std::string(name) + "Params";
      TQzJSONObject* body = parameters->AddValue(jdtObject)->GetAsObject();
      body->AddMember("name", model);
      body->AddMember("description", "");
      body->AddMember("required", !(sessionParameter && method->Parameters.size() == 1));
      body->AddMember("type", model);
      body->AddMember("paramType", "body");
      // A model already stored under this name is kept as it is.
      if (!FModels.FindMember(model)) {
        TQzJSONObject* params = AddObject(FModels, model);
        params->AddMember("id", model);
        AddArray(*params, "required");
        TQzJSONObject* properties = AddObject(*params, "properties");
        for (const TRttiParameter& parameter : method->Parameters) {
          if (&parameter == sessionParameter || parameter.Flags.Contains(pfOut)) continue;
          // The parent is an object here, not an array, so each parameter becomes a model property
          // and needs no "paramType". All are optional, in line with the empty "required" array
          // above.
          AddMethodParameter(FModels, *properties, *method, parameter, "", false);
        }
      }
    }
  } else {
    // Reached by verbs without a body, and by body verbs when the method takes a stream.
    if (FMainType == imtJSONP) {
      TQzJSONObject* callback = parameters->AddValue(jdtObject)->GetAsObject();
      callback->AddMember("name", "callback");
      callback->AddMember("paramType", "query");
      callback->AddMember("description", "The function to be called after the script has been loaded.");
      callback->AddMember("required", true);
      callback->AddMember("type", "string");
    }
    if (method) {
      for (const TRttiParameter& parameter : method->Parameters) {
        if (&parameter == sessionParameter || parameter.Flags.Contains(pfOut)) continue;
        // The stream fills the raw body, so the remaining inputs must go into the query: for
        // Upload(Name, Data) sent by POST with a stream Data, Name is a query parameter and Data
        // the body.
        if (&parameter == streamParameter && IsBodyVerb(verb)) {
          AddMethodParameter(FModels, *parameters, *method, parameter, "body", false);
          Consumes({"application/octet-stream", "text/plain"});
        } else {
          AddMethodParameter(FModels, *parameters, *method, parameter, "query", false);
        }
      }
    }
    addSession(FMainType == imtJSONP);
  }

  TQzJSONArray* messages = AddArray(*operation, "responseMessages");
  for (const QzDocumentation* documentation : member.GetAttributes<QzDocumentation>()) {
    if (!documentation->DocumentationType.starts_with("Exception:")) continue;
    TQzJSONObject* message = messages->AddValue(jdtObject)->GetAsObject();
    // Cuts off the ten characters of "Exception:", so "Exception:404" gives the code "404". Unlike
    // the keys of GetDocumentation, this prefix must match in case.
    message->AddMember("code", documentation->DocumentationType.substr(10));
    message->AddMember("message", documentation->Documentation);
  }
  // Written last, because the media types are collected while the parameters are described.
  if (!FConsumes.empty()) {
    TQzJSONArray* consumes = AddArray(*operation, "consumes");
    for (const std::string& type : FConsumes) consumes->AddValue(type);
  }
}

// The description follows the class of the live instance, so the module must have one when this is
// called.
const TTypeInfo* InstanceClass(TQzAppServerCustomModule& module) {
  TComponent* instance = module.GetInstance();
  QZ_ASSERT(instance, "The module's instance is gone");
  return instance->ClassInfo();
}

std::string ResourceListing(const TQzAppServer& server,
                            const std::vector<std::pair<std::string, TQzAppServerCustomModule*>>& modules) {
  // `root` and all nodes below point into this document, so the reference must be held until the
  // JSON text has been made.
  const Ref<TQzJSONDocument> document = TQzJSONDocument::Create();
  TQzJSONObject& root = *document->CreateRootValue(jdtObject)->GetAsObject();
  root.AddMember("apiVersion", "1.0.0");
  root.AddMember("swaggerVersion", "1.2");
  TQzJSONArray& apis = *AddArray(root, "apis");
  for (const auto& [path, module] : modules) {
    TQzJSONObject* api = apis.AddValue(jdtObject)->GetAsObject();
    api->AddMember("path", path);
    api->AddMember("description", GetDocumentation(*InstanceClass(*module), "Summary", TBreaks::Pairs));
  }
  AddBasicAuth(*AddObject(root, "authorizations"));
  TQzJSONObject* info = AddObject(root, "info");
  info->AddMember("title", server.GetAppTitle());
  info->AddMember("description", server.GetAppDescription());
  info->AddMember("termsOfServiceUrl", server.GetTermsOfServiceUrl());
  info->AddMember("contact", server.GetContact());
  info->AddMember("license", server.GetLicense());
  info->AddMember("licenseUrl", server.GetLicenseUrl());
  return document->GetAsJSON();
}

}  // namespace

std::string GenerateResourceListing(TQzAppServer& server, TQzAppServerCustomModule& module) {
  // A module named Orders is listed as "/Orders".
  return ResourceListing(server, {{"/" + module.GetModuleName(), &module}});
}

std::string GenerateResourceListing(TQzAppServer& server, std::string_view basePath) {
  std::vector<std::pair<std::string, TQzAppServerCustomModule*>> listed;
  TQzAppServerModules& registry = RegisteredModules();
  const int count = registry.Count();
  int64_t callNumber = 0;
  for (int i = 0; i < count; ++i) {
    ++callNumber;
    TQzAppServerCustomModule* module = registry.GetModule(i);
    // Starts as granted: a module without a handler, or whose handler leaves the value alone, is
    // listed. Any other value drops the module from the listing without an error.
    TQzAppServerPermission permission = permOK;
    if (module->OnGetPermission) module->OnGetPermission(module, callNumber, "GetApiDocumentation", permission);
    // The base path is put before the name with no separator, so it must bring its own: "/api/"
    // and Orders give "/api/Orders".
    if (permission == permOK) listed.emplace_back(std::string(basePath) + module->GetModuleName(), module);
  }
  return ResourceListing(server, listed);
}

std::string GenerateApiDeclaration(TQzAppServerCustomModule& module, TQzInvokerMainType mainType,
                                   std::string_view basePath) {
  return GenerateApiDeclaration(InstanceClass(module), mainType, basePath);
}

void AddModel(bool omitClassName, TQzJSONObject& models, const TTypeInfo* entry) {
  // The qualifier is needed: through the using directive, a plain AddModel would be ambiguous
  // between this function and the one it calls.
  describe::AddModel(omitClassName, models, entry);
}

std::string GenerateApiDeclaration(const TTypeInfo* moduleClass, TQzInvokerMainType mainType,
                                   std::string_view basePath) {
  QZ_ASSERT(moduleClass, "A module needs its class");
  const TTypeInfo* entry = TQzTypes::GetTypeInfo(moduleClass);
  const Ref<TQzJSONDocument> document = TQzJSONDocument::Create();
  TQzJSONObject& root = *document->CreateRootValue(jdtObject)->GetAsObject();
  root.AddMember("apiVersion", "1.0.0");
  root.AddMember("swaggerVersion", "1.2");
  root.AddMember("basePath", basePath);
  root.AddMember("resourcePath", "/");
  AddBasicAuth(*AddObject(root, "authorizations"));
  TQzJSONArray& apis = *AddArray(root, "apis");
  // Created before any operation, since `declaration` keeps a reference to it and fills it as the
  // operations are built.
  TQzJSONObject& models = *AddObject(root, "models");
  TDeclaration declaration(mainType, models);

  const auto addApi = [&](std::string_view path) {
    // Appends a new entry on each call without looking for an equal path. Under REST, GetOrder and
    // DeleteOrder therefore give two entries for "/Order".
    TQzJSONObject* api = apis.AddValue(jdtObject)->GetAsObject();
    api->AddMember("path", path);
    return AddArray(*api, "operations");
  };
  // Every method, also one whose name differs from another's only in letter case.
  for (const TOfferedMethod& offered : OfferedMethods(entry, Protocols, false)) {
    const TRttiMethod& method = *offered.Method;
    const TTypeInfo* result = TQzTypes::GetTypeInfo(method.ReturnType());
    if (offered.IsAccessor) {
      // Getters and setters answer GET, whatever the protocol.
      TQzJSONArray* operations = addApi("/" + offered.Name);
      declaration.BuildOperation(*operations, "GET", offered.Name, method, result);
      if (mainType == imtJSON) declaration.BuildOperation(*operations, "POST", offered.Name, method, result);
      continue;
    }
    // Only REST derives verb and path from the name: DeleteOrder becomes DELETE on "/Order", while
    // its nickname stays DeleteOrder. The others start from GET and the full name.
    const auto [verb, path] =
        mainType == imtREST ? RESTRoute(method) : std::pair<std::string, std::string>{"GET", method.Name};
    TQzJSONArray* operations = addApi("/" + path);
    // A stream cannot travel in a query, so the method is offered by POST instead of GET, and
    // under JSONP, which can only GET, no operation is written.
    if (verb == "GET" && FindStreamParameter(method)) {
      if (mainType != imtJSONP) declaration.BuildOperation(*operations, "POST", offered.Name, method, result);
      continue;
    }
    declaration.BuildOperation(*operations, verb, offered.Name, method, result);
    // For JSON the verb above is GET, so this adds a second way to call the method and never
    // repeats the first.
    if (mainType == imtJSON) declaration.BuildOperation(*operations, "POST", offered.Name, method, result);
  }
  for (const TRttiProperty* event : OfferedEvents(entry, Protocols)) {
    // "EVENT" is not an HTTP verb; it tells Build to take the parameters from the event's handler
    // type.
    declaration.BuildOperation(*addApi(event->Name), "EVENT", event->Name, *event,
                               TQzTypes::GetTypeInfo(event->Type()));
  }
  return document->GetAsJSON();
}

}  // namespace qz
