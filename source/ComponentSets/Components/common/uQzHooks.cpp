/*
 * Forwards calls for JSON and XML documents to function pointers that another package installs.
 * The setters store them in atomics, and each call fetches its pointer through Required, which
 * raises EQzException while there is none. Setting a hook to null makes its function unavailable
 * again.
 */
#include "common/uQzHooks.h"

#include <atomic>

#include "common/uQzException.h"

namespace qz {
namespace {

std::atomic<TQzCreateDocHook> createJSONDoc, createXMLDoc;
std::atomic<TQzGetDocValueHook> getJSONDocValue, getXMLDocValue;

template <class Hook>
Hook Required(const std::atomic<Hook>& hook, std::string_view format) {
  // Loaded just once, so the pointer that is tested is the one returned, even if a setter runs
  // meanwhile.
  if (const Hook result = hook) return result;
  throw EQzException(Format("%s documents are not available, because the package qzmarkup is not loaded!", format));
}

}  // namespace

void SetCreateJSONDoc(TQzCreateDocHook hook) { createJSONDoc = hook; }
void SetGetJSONDocValue(TQzGetDocValueHook hook) { getJSONDocValue = hook; }
void SetCreateXMLDoc(TQzCreateDocHook hook) { createXMLDoc = hook; }
void SetGetXMLDocValue(TQzGetDocValueHook hook) { getXMLDocValue = hook; }

Ref<IInterface> QzCreateJSONDoc(std::string_view text) { return Required(createJSONDoc, "JSON")(text); }
Ref<IInterface> QzCreateXMLDoc(std::string_view text) { return Required(createXMLDoc, "XML")(text); }

Variant QzGetJSONDocValue(const Ref<IInterface>& document, std::string_view path) {
  return Required(getJSONDocValue, "JSON")(document, path);
}

Variant QzGetXMLDocValue(const Ref<IInterface>& document, std::string_view path) {
  return Required(getXMLDocValue, "XML")(document, path);
}

}  // namespace qz
