/*
 * Asks the system for the user, the host and the program, each inside the initialiser of a local
 * static. The first call does the work, even when threads race for it, and later calls return the
 * same string.
 */
#include "common/uQzSystemInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>

namespace qz {

const std::string& QzGetUserName() {
  static const std::string name = [] {
    passwd entry, *found = nullptr;
    char buffer[16384];
    getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found);
    // The name lies in `buffer`, so it is copied before the lambda returns.
    return std::string(found ? found->pw_name : "");
  }();
  return name;
}

const std::string& QzGetComputerName() {
  static const std::string name = [] {
    // The spare zero byte ends a name that fills all the rest.
    char buffer[HOST_NAME_MAX + 1] = {};
    return std::string(gethostname(buffer, HOST_NAME_MAX) == 0 ? buffer : "");
  }();
  return name;
}

const std::string& QzGetProgramPath() {
  static const std::string path = [] {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink writes no terminator, so its result gives the length; on failure it is -1, which
    // becomes an empty path.
    return std::string(buffer, length > 0 ? length : 0);
  }();
  return path;
}

}  // namespace qz
