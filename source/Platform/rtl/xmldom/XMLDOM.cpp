#include "Platform/rtl/xmldom/XMLDOM.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qz {
namespace {

struct TVendorRegistry {
  std::mutex Lock;
  std::vector<TDOMVendor*> Vendors;
};

TVendorRegistry& Registry() {
  static TVendorRegistry registry;
  return registry;
}

TDOMVendor* FindLocked(const std::vector<TDOMVendor*>& vendors, std::string_view description) {
  const auto found = std::find_if(vendors.begin(), vendors.end(),
                                  [&](TDOMVendor* vendor) { return vendor->Description() == description; });
  return found != vendors.end() ? *found : nullptr;
}

}  // namespace

void RegisterDOMVendor(TDOMVendor& vendor) {
  auto& registry = Registry();
  const std::scoped_lock lock(registry.Lock);
  const std::string description = vendor.Description();
  if (FindLocked(registry.Vendors, description)) {
    throw EDOMException(Format("A DOM vendor \"%s\" is registered already", description));
  }
  registry.Vendors.push_back(&vendor);
}

void UnRegisterDOMVendor(TDOMVendor& vendor) {
  auto& registry = Registry();
  const std::scoped_lock lock(registry.Lock);
  std::erase(registry.Vendors, &vendor);
}

TDOMVendor* FindDOMVendor(std::string_view description) {
  auto& registry = Registry();
  const std::scoped_lock lock(registry.Lock);
  return FindLocked(registry.Vendors, description);
}

Ref<IDOMImplementation> GetDOM(std::string_view vendorDescription) {
  TDOMVendor* vendor = nullptr;
  {
    auto& registry = Registry();
    const std::scoped_lock lock(registry.Lock);
    if (vendorDescription.empty()) {
      vendor = registry.Vendors.empty() ? nullptr : registry.Vendors.front();
    } else {
      vendor = FindLocked(registry.Vendors, vendorDescription);
    }
  }
  if (!vendor) throw EDOMException(Format("No matching DOM vendor: \"%s\"", vendorDescription));
  return vendor->DOMImplementation();
}

}  // namespace qz
