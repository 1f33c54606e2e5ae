#include "crypt/wincrypt/Binding.h"

namespace qz {
namespace bound {

#define QZ_DEFINE(Library, Name, Suffix) \
  constinit Function<decltype(capi::Name)> Name(capi::Library, #Name, #Name Suffix);
QZ_CRYPTOAPI_EXPORTS(QZ_DEFINE)
#undef QZ_DEFINE

void RaiseMissing(std::string_view name) {
  throw EAssertionFailed(Format("There is no function %s in the specified library.", name));
}

}  // namespace bound

void LoadCryptFunction(uint8_t libIndex, TCryptSlot& slot, std::string_view name) {
  if (slot) return;
  void* const address = capi::FindExport(libIndex, name);
  if (!address) bound::RaiseMissing(name);
  slot = address;
}

void QzUnInitializeCrypt() {
#define QZ_UNBIND(Library, Name, Suffix) bound::Name.Unbind();
  QZ_CRYPTOAPI_EXPORTS(QZ_UNBIND)
#undef QZ_UNBIND
}

namespace shutdown {
void uQzWinCrypt() { QzUnInitializeCrypt(); }
}  // namespace shutdown

}  // namespace qz
