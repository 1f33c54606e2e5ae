#pragma once

#include <string>

#include "Platform/rtl/Exception.h"

namespace qz {

/// An exception with an integer code, whose meaning each family gives.
class EQzException : public Exception {
 public:
  explicit EQzException(std::string message, int code = 0) : Exception(std::move(message)), FCode(code) {}

  int GetCode() const { return FCode; }

 private:
  int FCode;
};

}  // namespace qz
