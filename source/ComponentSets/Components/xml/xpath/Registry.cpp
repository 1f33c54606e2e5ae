/*
 * Holds the tables that map names to function factories and URIs to collations. The startup
 * routine fills them, reading a predicate looks functions up through CreateFunctionTerm, and the
 * shutdown routine empties them. Both tables come from the same template, so lookup and its error
 * work alike for the two.
 */
#include "xml/xpath/Registry.h"

#include <map>

#include "xml/xpath/functions/BuiltIn.h"

namespace qz {
namespace {

// There is one map for each Class, made on first use. std::less<> lets find take a string_view
// without building a string.
template <class Class>
std::map<std::string, Class, std::less<>>& Registered() {
  static std::map<std::string, Class, std::less<>> classes;
  return classes;
}

template <class Class>
Class Find(std::string_view name, std::string_view error) {
  const auto found = Registered<Class>().find(name);
  if (found == Registered<Class>().end()) throw EQzDomSyntax(Format(error, name));
  return found->second;
}

void ClearRegistries() {
  Registered<TQzXPathFunctionClass>().clear();
  Registered<TQzXPathCollationClass>().clear();
}

}  // namespace

void RegisterXPathFunction(std::string_view name, TQzXPathFunctionClass functionClass) {
  Registered<TQzXPathFunctionClass>().emplace(name, functionClass);
}

std::unique_ptr<TQzXPathFunction> CreateFunctionTerm(std::string_view name, TQzXPathEquation& equation,
                                                     TQzTextParser& parser) {
  auto function = Find<TQzXPathFunctionClass>(name, "The filter contains an unsupported function (%s)!")();
  // The factory takes no arguments, so the name and the equation are set here. They must be in
  // place before ParseParams, which reads the arguments through FEquation.
  function->FName = name;
  function->FEquation = &equation;
  function->ParseParams(parser);
  return function;
}

void RegisterXPathCollation(std::string_view uri, TQzXPathCollationClass collation) {
  Registered<TQzXPathCollationClass>().emplace(uri, collation);
}

TQzXPathCollationClass FindXPathCollation(std::string_view uri) {
  return Find<TQzXPathCollationClass>(uri, "The collation \"%s\" is not supported!");
}

namespace startup {

void uQzXPath() {
  // Starting again begins with empty tables. An entry registered before this call is lost, and one
  // registered after it cannot replace a built-in, since emplace keeps what is there.
  ClearRegistries();
  RegisterXPathCollation("http://www.w3.org/2005/xpath-functions/collation/html-ascii-case-insensitive",
                         TQzXPathCollationASCIICI::Class());
  RegisterXPathCollation("http://www.w3.org/2005/xpath-functions/collation/codepoint",
                         TQzXPathCollationCodepoint::Class());
  xpath::RegisterNodeFunctions();
  xpath::RegisterLogicFunctions();
  xpath::RegisterNumberFunctions();
  xpath::RegisterTextFunctions();
  xpath::RegisterSearchFunctions();
  xpath::RegisterDurationFunctions();
  xpath::RegisterDateFunctions();
}

}  // namespace startup

namespace shutdown {

void uQzXPath() { ClearRegistries(); }

}  // namespace shutdown
}  // namespace qz
