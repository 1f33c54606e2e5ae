#include "crypt/wincrypt/Binding.h"

namespace qz {
namespace bound {

#define QZ_DEFINE(Library, Name, Suffix) \
  constinit Function<decltype(capi::Name)> Name(capi::Library, #Name, #Name Suffix);
QZ_CRYPTOAPI_EXPORTS(QZ_DEFINE)
#undef QZ_DEFINE

}  // namespace bound

void LoadCryptFunction(uint8_t libIndex, TCryptSlot& slot, std::string_view name) {
  if (slot) return;
  void* const address = capi::FindExport(libIndex, name);
  QZ_ASSERT(address, Format("There is no function %s in the specified library.", name));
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
