#pragma once

#include <string>

// Each is looked up once, and is empty when the system does not tell.

namespace qz {

/// The login name of the user whom the process runs as.
const std::string& QzGetUserName();
const std::string& QzGetComputerName();
/// The full path of the running program.
const std::string& QzGetProgramPath();

}  // namespace qz
