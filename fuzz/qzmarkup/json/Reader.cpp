/*
 * Fuzzes the JSON reader, taking inputs of odd size as Windows-1252.
 */
#include "LoadAndWrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::LoadAndWrite({data, size}, size % 2 ? qz::cpWindows1252 : qz::cpDefault, false);
  return 0;
}
