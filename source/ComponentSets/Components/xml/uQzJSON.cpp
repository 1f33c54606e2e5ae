#include "xml/uQzJSON.h"

#include "common/uQzHooks.h"

namespace qz {

QZ_DESCRIBE_CLASS(TQzJSONBase) { t.Name("uQzJSON.TQzJSONBase"); }
QZ_DESCRIBE_CLASS(TQzJSONDocument) { t.Name("uQzJSON.TQzJSONDocument"); }

namespace startup {

void uQzJSON() {
  SetCreateJSONDoc([](std::string_view text) -> Ref<IInterface> { return TQzJSONDocument::CreateFromJSON(text); });
  SetGetJSONDocValue([](const Ref<IInterface>& document, std::string_view path) {
    QZ_ASSERT(document);
    const Ref<IQzJSONArray> nodes = document.As<IQzJSONDocument>()->SelectIntf(path);
    return nodes->Count() > 0 ? nodes->GetItem(0)->GetAsVariant() : Variant();
  });
}

}  // namespace startup
}  // namespace qz
