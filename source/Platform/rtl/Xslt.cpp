/*
 * Runs an XSLT transformation from text to text with libxml2 and libxslt. XsltTransform first
 * creates a Messages, which holds a process-wide lock and collects the libraries' error output, so
 * transformations run one at a time. Both inputs go through Read, the style sheet then through
 * Compile, and the run itself is bound by rules that forbid file and network access. Library
 * objects sit in owning pointers that free them on every way out, exceptions included.
 */
#include "Platform/rtl/Xslt.h"

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <array>
#include <climits>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <utility>

#include "Platform/rtl/Text.h"

namespace qz {
namespace {

// The deleter is a constant type without state, which converts to the function Free when it is
// called.
template <class T, auto Free>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Free), Free>>;
using Document = Owned<xmlDoc, xmlFreeDoc>;
using Stylesheet = Owned<xsltStylesheet, xsltFreeStylesheet>;

// Gathers what the libraries would print. libxslt has one such hook for the whole process, hence the lock.
class Messages {
 public:
  Messages() {
    xmlInitParser();
    xmlSetGenericErrorFunc(this, Add);
    xsltSetGenericErrorFunc(this, Add);
  }
  Messages(const Messages&) = delete;
  ~Messages() {
    xmlSetGenericErrorFunc(FXmlContext, FXmlHandler);
    xsltSetGenericErrorFunc(FXsltContext, FXsltHandler);
  }

  // Cites what has been gathered since this object was made, so it must be called while the object
  // that saw the failure is alive.
  [[noreturn]] void Raise(std::string_view what) const { throw EXsltError(Format("%s: %s", what, Trim(FText.data()))); }

 private:
  static void Add(void* self, const char* format, ...) {
    auto& text = static_cast<Messages*>(self)->FText;
    // The buffer starts as zeros and vsnprintf always ends it with one, so at least one byte is
    // left here. Messages beyond 1023 characters are cut off.
    const size_t used = std::string_view(text.data()).size();
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text.data() + used, text.size() - used, format, arguments);
    va_end(arguments);
  }

  static inline std::mutex FMutex;
  // Must stay above the saved handlers: members are initialized in order, so the lock is held
  // before the globals are read. It is released only after the destructor's body has put them
  // back. The mutex is not recursive, so one thread must not hold two Messages.
  std::lock_guard<std::mutex> FLock{FMutex};
  xmlGenericErrorFunc FXmlHandler = xmlGenericError;
  void* FXmlContext = xmlGenericErrorContext;
  xmlGenericErrorFunc FXsltHandler = xsltGenericError;
  void* FXsltContext = xsltGenericErrorContext;
  std::array<char, 1024> FText{};
};

Document Read(std::string_view text, std::string_view what, const Messages& messages) {
  if (text.size() > INT_MAX) throw EXsltError(Format("The %s is too long", what));
  Document document(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC));
  if (!document) messages.Raise(Format("The %s cannot be read", what));
  if (document->intSubset) throw EXsltError(Format("The %s must not have a document type declaration", what));
  return document;
}

// The library would follow these two while it compiles, before a transformation's own rules apply.
void RefuseOtherFiles(xmlDoc& stylesheet) {
  // The elements are matched by namespace, whatever their prefix. Only children of the root are
  // looked at, as XSLT allows these two nowhere else.
  for (xmlNode* node = xmlFirstElementChild(xmlDocGetRootElement(&stylesheet)); node;
       node = xmlNextElementSibling(node)) {
    if (IS_XSLT_ELEM(node) && (IS_XSLT_NAME(node, "import") || IS_XSLT_NAME(node, "include"))) {
      throw EXsltError("The style sheet must not import or include another");
    }
  }
}

Stylesheet Compile(std::string_view text, const Messages& messages) {
  Document document = Read(text, "style sheet", messages);
  RefuseOtherFiles(*document);
  Stylesheet stylesheet(xsltParseStylesheetDoc(document.get()));
  // On success the style sheet owns the document and frees it along with itself; on failure it
  // still belongs to the caller. Without the release it would be freed twice.
  if (stylesheet) static_cast<void>(document.release());
  if (!stylesheet || stylesheet->errors > 0) messages.Raise("The style sheet is not valid");
  // Overrides the encoding named by xsl:output. The copy comes from libxml2's allocator because
  // the style sheet frees it later.
  if (stylesheet->encoding) xmlFree(std::exchange(stylesheet->encoding, xmlCharStrdup("UTF-8")));
  return stylesheet;
}

}  // namespace

std::string XsltTransform(std::string_view xml, std::string_view stylesheetText) {
  Messages messages;
  const Document source = Read(xml, "document", messages);
  const Stylesheet stylesheet = Compile(stylesheetText, messages);

  // Declared before the context, which keeps a pointer to the rules, and so destroyed after it.
  const Owned<xsltSecurityPrefs, xsltFreeSecurityPrefs> rules(xsltNewSecurityPrefs());
  const Owned<xsltTransformContext, xsltFreeTransformContext> context(
      xsltNewTransformContext(stylesheet.get(), source.get()));
  if (!rules || !context) throw std::bad_alloc();
  for (const auto access : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                            XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
    xsltSetSecurityPrefs(rules.get(), access, xsltSecurityForbid);
  }
  xsltSetCtxtSecurityPrefs(rules.get(), context.get());

  const Document result(
      xsltApplyStylesheetUser(stylesheet.get(), source.get(), nullptr, nullptr, nullptr, context.get()));
  xmlChar* output = nullptr;
  int size = 0;
  const ScopeExit release = [&] { xmlFree(output); };
  // A result alone does not prove success: xsl:message with terminate="yes" stops the run and
  // shows only in the state.
  if (!result || context->state != XSLT_STATE_OK ||
      xsltSaveResultToString(&output, &size, result.get(), stylesheet.get()) != 0) {
    messages.Raise("The transformation failed");
  }
  return {output, output + size};
}

}  // namespace qz
