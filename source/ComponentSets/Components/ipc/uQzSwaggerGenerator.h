#pragma once

// Swagger 1.2 descriptions of modules: a resource listing and, per module and protocol, an API declaration.
//
// The text follows what the application server accepts, which departs from the public 1.2 schemas: the root
// "authorizations" object holds "scopes", a response message's "code" is a string, the verbs "EVENT" and "PROPPATCH"
// appear, and "double" and "date" are used as types.

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz {

class TQzAppServerCustomModule;
class TQzAppServer;
class TQzJSONObject;

/// The protocol that an API declaration describes. imtHTML and imtSOAP give the plain form.
enum class TQzInvokerMainType : uint8_t { imtHTML, imtSOAP, imtJSON, imtJSONP, imtREST };
using enum TQzInvokerMainType;

/// A listing with one entry, "/" + the module's name. The info block holds the server's AppTitle, AppDescription,
/// TermsOfServiceUrl, Contact, License and LicenseUrl. A program here carries no version resource, so "apiVersion" is
/// "1.0.0", like that of the declarations.
std::string GenerateResourceListing(TQzAppServer& server, TQzAppServerCustomModule& module);
/// A listing of the registered modules whose OnGetPermission, asked for the method "GetApiDocumentation", answers
/// permOK; each path is `basePath` + the module's name. What a hook raises goes on to the caller.
std::string GenerateResourceListing(TQzAppServer& server, std::string_view basePath);

/// The declaration of the module's instance for a protocol; see below.
std::string GenerateApiDeclaration(TQzAppServerCustomModule& module, TQzInvokerMainType mainType,
                                   std::string_view basePath);

/// The declaration of the methods, accessors and events of a module class that JSON or REST may call, each method
/// listed, also when its name differs from another's only in letter case (a call by either name, which ignores case,
/// reaches the first of them). For imtREST a name's prefix gives the verb: "Get" GET, "Create" PUT, "Update" and "Set"
/// POST, "Delete" DELETE, "PartialUpdate" PROPPATCH. Compact JSON. Raises Exception for a member without type
/// information.
std::string GenerateApiDeclaration(const TTypeInfo* moduleClass, TQzInvokerMainType mainType,
                                   std::string_view basePath);

/// Adds the model of a type to a declaration's "models", unless one of its name is there. Its "required" lists the
/// keys that its "properties" hold (`firstName`), not the declared names (`FirstName`), which no answer carries; a
/// set's "asInt" goes up to the value of all its members together, the largest that a set answers, not to that of
/// its highest member alone. A string default loses only a pair of enclosing quotes: `abc` stays "abc".
void AddModel(bool omitClassName, TQzJSONObject& models, const TTypeInfo* entry);

}  // namespace qz
