#pragma once

// What the parts of the application server's road share; not for applications.

#include <string>
#include <string_view>

namespace qz::appserver {

/// The file that the static handler resolved for the calling thread's request, for the ".access" rule.
extern thread_local std::string CurrentFile;
/// The request path's protocol segment and the text after it, as the road split them.
extern thread_local std::string CurrentProtocol;
extern thread_local std::string CurrentRemainder;
inline const std::string& Remainder() { return CurrentRemainder; }

bool IsAccessFile(std::string_view fileName);
bool IsRegisteredModule(std::string_view moduleName);
/// The text of a named resource, looked for in the module of that name's library, then this library, then the
/// executable; empty when none has it.
std::string StringResource(std::string_view moduleName, std::string_view name);
bool HasResource(std::string_view moduleName, std::string_view name);

/// Letters, digits and "*-._@" stay, a blank is "+" and every other byte %XX.
std::string HTTPEncode(std::string_view text);
/// The text without control characters, for a status line or a header.
std::string WithoutControls(std::string_view text);
/// A JSONP callback name: letters, digits and "_$.[]", not empty.
bool IsSafeCallback(std::string_view name);
/// Whether a call's result is a secret: that of Authenticate or NewSession, named by a path or a SOAP action.
bool ReturnsSecret(std::string_view remainder);
/// `&`, `<` and `>` as entities; the control characters other than tab and line breaks, U+FFFE, U+FFFF and invalid
/// UTF-8, which no XML document may hold, as U+FFFD.
std::string XMLEscape(std::string_view text);

}  // namespace qz::appserver
