/*
 * Fuzzes the XML deserializer, and the writer with whatever was read.
 */
#include "ReadAndWrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qz::model::ReadAndWrite(qz::sfXML, {data, size});
  return 0;
}
