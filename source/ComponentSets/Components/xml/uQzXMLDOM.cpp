/*
 * Hooks the DOM into the rest of the library: startup registers a vendor unless one with the same
 * description exists, then sets the callbacks that create a document and read a value by path, and
 * registers the DOM serializers. Shutdown withdraws only the vendor that startup registered.
 */
#include "xml/uQzXMLDOM.h"

#include <memory>

#include "common/uQzHooks.h"
#include "xml/serialization/DOMSerializers.h"

namespace qz {
namespace {

// Null while another library's vendor has the description.
std::unique_ptr<TQzDOMVendor> OwnVendor;

}  // namespace

namespace startup {

void uQzXMLDOM() {
  if (!OwnVendor && !FindDOMVendor(QzDOMVendorDescription)) {
    auto vendor = std::make_unique<TQzDOMVendor>();
    RegisterDOMVendor(*vendor);
    // Kept only after registering, so if that raises, shutdown finds null and unregisters nothing.
    OwnVendor = std::move(vendor);
  }
  SetCreateXMLDoc([](std::string_view text) -> Ref<IInterface> { return TQzDOMDocument::CreateFromXML(text); });
  SetGetXMLDocValue([](const Ref<IInterface>& document, std::string_view path) {
    QZ_ASSERT(document);
    const auto* element = document.As<IQzDOMDocument>()->SelectSingleElement(path, {soCaseInsensitive, soLocalName});
    return element ? element->GetAsVariant() : Variant();
  });
  QzRegisterDOMSerializers();
}

}  // namespace startup

namespace shutdown {

void uQzXMLDOM() {
  if (!OwnVendor) return;
  UnRegisterDOMVendor(*OwnVendor);
  OwnVendor.reset();
}

}  // namespace shutdown
}  // namespace qz
