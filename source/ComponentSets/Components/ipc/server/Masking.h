#pragma once

// The forms in which texts that may carry credentials are logged.

#include <string>
#include <string_view>

namespace qz {

/// The text with every password and session id replaced by "***", in any form the server reads one: a query or form
/// ("passWord=x", "sessionHeader=%7B%22sessionId%22%3A%22x%22%7D", "+" for a blank), JSON ("\"sessionId\": \"x\"",
/// also with \u escapes or inside a JSON string), XML ("<passWord>x</passWord>"), a cookie or header
/// ("X-Session-Id: x", "Authorization: Basic x"), and the path arguments of "Authenticate" and "SessionExists". A
/// value's name counts when its letters end in "password", "sessionid" or "authtoken", or are "pwd", "passwd",
/// "authorization" or "opaque", in any case. Characters that are escaped never end a value, so that a password with
/// "%26" in it is masked whole.
std::string QzMaskSecrets(std::string_view text);

/// The URL with the password of its user information masked too.
std::string QzMaskURL(std::string_view url);
/// For a query string or form body, "a=1&password=x": the whole value of an item whose decoded text names a secret.
std::string QzMaskQuery(std::string_view text);

}  // namespace qz
