#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xml/xpath/Equation.h"
#include "xml/xpath/Terms.h"

namespace qz {

/// An error of a function, with its code from the W3C's XPath functions, such as "XPTY0004".
class EQzXPathException : public EQzDomException {
 public:
  EQzXPathException(std::string errorCode, std::string message, std::string errorObject = {})
      : EQzDomException(std::move(message)), FErrorCode(std::move(errorCode)), FErrorObject(std::move(errorObject)) {}

  const std::string& GetErrorCode() const { return FErrorCode; }
  const std::string& GetErrorObject() const { return FErrorObject; }

 private:
  std::string FErrorCode;
  std::string FErrorObject;
};

/// The base of the functions that a predicate can call. A descendant overrides Value and is registered with
/// RegisterXPathFunction; each call in a path makes one object.
class TQzXPathFunction : public TQzXPathFunctionTerm {
 public:
  /// Reads the arguments. At the end of the text, the closing parenthesis may be missing.
  void ParseParams(TQzTextParser& parser) override;

 protected:
  /// The name by which the function was called, without "fn:".
  const std::string& GetName() const { return FName; }
  const TQzXPathEquation& GetEquation() const { return *FEquation; }

  size_t GetCount() const { return FParams.size(); }
  /// Raises EQzDomSyntax with the message, in which %s stands for the function's name.
  void RequireCount(size_t least, size_t most, std::string_view message) const;

  /// These raise EListError for an argument that was not given.
  TQzXPathBaseTerm& Param(size_t index) const;
  Variant ValueOf(size_t index, const TQzXPathContext& context) const { return Param(index).Value(context); }
  /// Empty for Null, and for a path that selects several nodes.
  std::string TextOf(size_t index, const TQzXPathContext& context) const;
  /// The argument's term when it is of that class, else null.
  template <class Term>
  Term* ParamAs(size_t index) const {
    return dynamic_cast<Term*>(&Param(index));
  }

 private:
  friend std::unique_ptr<TQzXPathFunction> CreateFunctionTerm(std::string_view, TQzXPathEquation&, TQzTextParser&);

  std::string FName;
  TQzXPathEquation* FEquation = nullptr;
  std::vector<TQzXPathTermPtr> FParams;
};

/// The one node that a path argument selects. Raises EQzXPathException, naming the signature (such as
/// "fn:node-name(node)"), with XPDY0002 when there is none and XPTY0004 when there are several.
TQzDOMNode& GetXPathNodeParam(TQzXPathValueTerm& term, const TQzXPathContext& context, std::string_view signature);

}  // namespace qz
