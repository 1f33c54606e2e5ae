#pragma once

#include <string>
#include <string_view>

namespace qz::bench {

/// The hand-written handler: "5" for the body {"A":2,"B":3}.
std::string AddByHand(std::string_view json);

/// Loads a server of this process, which answers that body with "5" when it is posted to `path` on 127.0.0.1.
///
/// Prints its calls per second under wrk, the 50th and 99th percentiles of a call's time and the server's processor
/// time per call, beside those of Poco's server and of a bare Boost.Beast server answering on four I/O threads, both
/// with AddByHand; then how far the heap grows over a million calls and the time of a call while 5,000 connections
/// idle. Last it runs the program again pinned to two cores, with wrk on the others, for the first figures. Raises
/// when any call fails.
void MeasureAddCall(std::string_view name, int port, std::string_view path);

}  // namespace qz::bench
