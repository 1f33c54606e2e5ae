#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace qz {

/// A map whose entries go a fixed time after they were made. `now` is a tick count that never falls. Not synchronised.
template <class Value>
class TQzExpiringTable {
 public:
  explicit TQzExpiringTable(int64_t lifetime) : FLifetime(lifetime) {}

  /// Null when there is no such entry.
  Value* Find(const std::string& key, int64_t now) {
    Purge(now);
    const auto found = FValues.find(key);
    return found == FValues.end() ? nullptr : &found->second;
  }

  /// Makes the entry when there is none.
  Value& Get(const std::string& key, int64_t now) {
    if (Value* value = Find(key, now)) return *value;
    FOldestFirst.emplace_back(now + FLifetime, key);
    return FValues[key];
  }

 private:
  void Purge(int64_t now) {
    for (; !FOldestFirst.empty() && FOldestFirst.front().first <= now; FOldestFirst.pop_front()) {
      FValues.erase(FOldestFirst.front().second);
    }
  }

  const int64_t FLifetime;
  std::unordered_map<std::string, Value> FValues;
  std::deque<std::pair<int64_t, std::string>> FOldestFirst;
};

}  // namespace qz
