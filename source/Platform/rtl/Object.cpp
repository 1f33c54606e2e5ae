#include "Platform/rtl/Object.h"

namespace qz {

TClass TObject::ClassInfo() const { return nullptr; }
TClass TInterfacedObject::ClassInfo() const { return nullptr; }
TClass TPersistent::ClassInfo() const { return nullptr; }

std::string TObject::ClassName() const { return ShortTypeName(typeid(*this)); }

void TPersistent::AssignTo(TPersistent& destination) const {
  throw EConvertError(Format("Cannot assign a %s to a %s", ClassName(), destination.ClassName()));
}

}  // namespace qz
