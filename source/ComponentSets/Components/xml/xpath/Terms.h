#pragma once

#include <string_view>
#include <vector>

#include "xml/xpath/Path.h"
#include "xml/xpath/Term.h"

namespace qz {

class TQzXPathConstantTerm : public TQzXPathBaseTerm {
 public:
  explicit TQzXPathConstantTerm(Variant value) : FValue(std::move(value)) {}
  /// Reads a number without sign, or a text in double quotes, which has no escapes.
  explicit TQzXPathConstantTerm(TQzTextParser& parser);

  Variant Value(const TQzXPathContext&) override { return FValue; }

 private:
  Variant FValue;
};

/// A path, selected from the candidate.
class TQzXPathValueTerm : public TQzXPathBaseTerm {
 public:
  TQzXPathValueTerm(std::string_view path, const TQzXPathSettings& settings) : FPath(path, settings) {}

  /// Good until the term is used again.
  const TQzDOMObjectList& Nodes(const TQzXPathContext& context) { return FPath.Select(context.Node()); }
  /// The value of the node, an array for several nodes, or Null for none. A namespace declaration's is Null.
  Variant Value(const TQzXPathContext& context) override;

 private:
  TQzXPath FPath;
};

/// Terms between brackets. Its value is one text, such as "1, 2".
class TQzXPathListTerm : public TQzXPathBaseTerm {
 public:
  size_t GetCount() const { return FList.size(); }
  TQzXPathBaseTerm& GetTerm(size_t index) const;
  Variant Value(const TQzXPathContext& context) override;

 protected:
  /// The parser stands on the opening bracket.
  TQzXPathListTerm(TQzXPathEquation& equation, TQzTextParser& parser, std::string_view closing);

 private:
  std::vector<TQzXPathTermPtr> FList;
};

class TQzXPathSequenceTerm : public TQzXPathListTerm {
 public:
  TQzXPathSequenceTerm(TQzXPathEquation& equation, TQzTextParser& parser) : TQzXPathListTerm(equation, parser, ")") {}
};

class TQzXPathArrayTerm : public TQzXPathListTerm {
 public:
  TQzXPathArrayTerm(TQzXPathEquation& equation, TQzTextParser& parser) : TQzXPathListTerm(equation, parser, "]") {}
};

class TQzXPathFunctionTerm : public TQzXPathBaseTerm {
 public:
  /// Steps from behind the opening parenthesis to behind the closing one. By default the arguments are ignored.
  virtual void ParseParams(TQzTextParser& parser);
};

class TQzXPathFirstNode : public TQzXPathFunctionTerm {
 public:
  Variant Value(const TQzXPathContext& context) override { return context.Index == 0; }
};

/// Unlike XPath's own last(), this is a truth value and not a position.
class TQzXPathLastNode : public TQzXPathFunctionTerm {
 public:
  Variant Value(const TQzXPathContext& context) override { return context.Index + 1 == context.NodeList.size(); }
};

/// Counts from 1.
class TQzXPathFnPositionTerm : public TQzXPathFunctionTerm {
 public:
  Variant Value(const TQzXPathContext& context) override { return static_cast<int64_t>(context.Index) + 1; }
};

class TQzXPathFnNodeTerm : public TQzXPathFunctionTerm {
 public:
  Variant Value(const TQzXPathContext&) override { return true; }
};

}  // namespace qz
