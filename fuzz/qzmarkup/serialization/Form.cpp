/*
 * Fuzzes the JSON deserializer with the input read as a URL-encoded form.
 */
#include "ReadAndWrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::model::ReadAndWrite(qz::sfJSON, {data, size}, true);
  return 0;
}
