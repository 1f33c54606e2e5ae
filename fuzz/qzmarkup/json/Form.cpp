/*
 * Fuzzes the loading of URL-encoded forms, with the input's size choosing the code page.
 */
#include "LoadAndWrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::LoadAndWrite({data, size}, qz::SomeCodePage(size), true);
  return 0;
}
