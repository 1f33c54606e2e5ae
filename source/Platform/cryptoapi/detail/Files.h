#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/cryptoapi/Secret.h"

// What the layer keeps on disk. Only the user can read it, and a reader never sees half a file.

namespace qz::capi {

/// `$XDG_DATA_HOME/qz/crypto`, which need not exist yet.
std::string DataFolder();
/// A folder of the user's scope or the machine's. Both belong to the user.
std::string ScopeFolder(bool machine, std::string_view name);

/// Turns any name into one that is neither a path nor hidden, and back.
std::string EscapeFileName(std::string_view name);
std::string UnescapeFileName(std::string_view fileName);

/// The sorted names in a folder, without hidden ones; none when it is missing.
std::vector<std::string> ListFolder(const std::string& folder);
/// Nothing when the file does not exist.
std::optional<SecretBytes> ReadPrivateFile(const std::string& path);
void ReplacePrivateFile(const std::string& path, ByteSpan content);
/// False when the file exists already.
bool CreatePrivateFile(const std::string& path, ByteSpan content);
/// False when it does not exist.
bool RemoveFile(const std::string& path);

}  // namespace qz::capi
