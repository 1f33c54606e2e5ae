/*
 * Describes the root classes and supplies their fallbacks for naming and assignment.
 */
#include "Platform/rtl/Object.h"

#include "Platform/rtl/Rtti.h"

namespace qz {

QZ_DESCRIBE_CLASS(TObject) { t.Name("System.TObject"); }
QZ_DESCRIBE_CLASS(TInterfacedObject) { t.Name("System.TInterfacedObject"); }
QZ_DESCRIBE_CLASS(TPersistent) { t.Name("System.Classes.TPersistent"); }

std::string TObject::ClassName() const {
  const TClass described = ClassInfo();
  // ClassInfo may describe only an ancestor, whose name would be wrong here.
  return *described->CppType == typeid(*this) ? described->Name : ShortTypeName(typeid(*this));
}

// Reached through Assign when neither class overrides its half.
void TPersistent::AssignTo(TPersistent& destination) const {
  throw EConvertError(Format("Cannot assign a %s to a %s", ClassName(), destination.ClassName()));
}

}  // namespace qz
