#include "xml/uQzXMLDOM.h"

#include "common/uQzHooks.h"
#include "xml/serialization/DOMSerializers.h"

namespace qz::startup {

void uQzXMLDOM() {
  QzRegisterDOMSerializers();
  SetCreateXMLDoc([](std::string_view text) -> Ref<IInterface> { return TQzDOMDocument::CreateFromXML(text); });
  SetGetXMLDocValue([](const Ref<IInterface>& document, std::string_view path) {
    QZ_ASSERT(document);
    const auto* element = document.As<IQzDOMDocument>()->SelectSingleElement(path, {soCaseInsensitive, soLocalName});
    return element ? element->GetAsVariant() : Variant();
  });
}

}  // namespace qz::startup
