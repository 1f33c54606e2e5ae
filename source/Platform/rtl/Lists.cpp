/*
 * Describes the collection bases that are not templates, for code that learns item types only at
 * run time.
 */
#include "Platform/rtl/Lists.h"

namespace qz {

// Count has no setter, so it is read-only.
QZ_DESCRIBE_CLASS(TCustomList) { t.Name("System.Classes.TList").Property<&TCustomList::GetCount>("Count", mvPublic); }

QZ_DESCRIBE_CLASS(TCustomObjectList) {
  t.Name("System.Contnrs.TObjectList")
      .Property<&TCustomObjectList::GetOwnsObjects, &TCustomObjectList::SetOwnsObjects>("OwnsObjects", mvPublic);
}

QZ_DESCRIBE_CLASS(TCustomDictionary) { t.Name("System.Generics.Collections.TDictionary"); }

}  // namespace qz
