#pragma once

// A JavaScript client of a module's JSON methods, for a browser page.

#include <string>
#include <string_view>

#include "Platform/rtl/rtti/TypeInfo.h"

namespace qz {

class TQzAppServerCustomModule;

/// The script of one constructor named after the module: a function per method that JSON may call (one per name,
/// as a call finds it), a subscription function per event, the frozen table `events`, and frozen objects for the
/// enumerations that these use. Lines end in CR LF.
///
/// The page must load, before it, what the script calls (see docs/service-descriptions.md): a constructor
/// `EventTarget` that gives `addListener(descriptor, handler)`; a function `execMethod`, called with the proxy as
/// `this` and one object holding moduleName, methodName, arguments, onSuccess and onError, whose result a method
/// returns; and a session manager, assigned to the proxy's `sessionManager`, with `moduleLoaded(name)` and
/// `sessionHeader`. A parameter named like a reserved word is held in a variable with "_" appended.
///
/// Every line break of a documentation text, CR LF, CR, LF, U+2028 or U+2029, becomes "<br/>", not only CR LF as in
/// Swagger: any of them would end the comment line that holds the text and leave the rest of it as code.
///
/// Raises EComponentError for a module name that a module could not have, the empty one included: the constructor is
/// named after it, so "my-store" would be no script.
std::string GenerateJS(const TTypeInfo* moduleClass, std::string_view moduleName);
/// The proxy of the module's instance, under the module's name. Raises EAssertionFailed when the instance is gone.
std::string GenerateJS(TQzAppServerCustomModule& module);

}  // namespace qz
