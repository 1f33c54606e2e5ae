#pragma once

#include <string>
#include <string_view>

namespace qz::bench {

/// The hand-written handler: "5" for the body {"A":2,"B":3}.
std::string AddByHand(std::string_view json);

/// Loads a server of this process, which answers that body with "5" when it is posted to `path` on 127.0.0.1.
///
/// Prints its calls per second under wrk beside those of Poco's server with AddByHand, the time of a call while 5,000
/// connections idle, and how far the heap grows over a million calls. Raises when any call fails.
void MeasureAddCall(std::string_view name, int port, std::string_view path);

}  // namespace qz::bench
