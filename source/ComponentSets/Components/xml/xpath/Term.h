#pragma once

#include <memory>
#include <vector>

#include "Platform/rtl/Variant.h"
#include "xml/dom/Types.h"

namespace qz {

class TQzTextParser;
class TQzXPathEquation;

/// The nodes that a step of a path has found. They are not owned.
using TQzDOMObjectList = std::vector<TQzDOMNode*>;

/// The candidate that a predicate is testing, among the others.
struct TQzXPathContext {
  const TQzDOMObjectList& NodeList;
  /// Counted from 0.
  size_t Index;

  TQzDOMNode& Node() const { return *NodeList[Index]; }
};

/// An operand of a predicate. It is read once per selection and evaluated for each candidate.
class TQzXPathBaseTerm {
 public:
  TQzXPathBaseTerm() = default;
  TQzXPathBaseTerm(const TQzXPathBaseTerm&) = delete;
  TQzXPathBaseTerm& operator=(const TQzXPathBaseTerm&) = delete;
  virtual ~TQzXPathBaseTerm() = default;

  /// Null or unassigned means that there is no value, which fails the predicate.
  virtual Variant Value(const TQzXPathContext& context) = 0;
  /// True for a term that is a truth value by construction. No comparison operator may follow such a function.
  virtual bool GetIsBoolean() const { return false; }
};

using TQzXPathTermPtr = std::unique_ptr<TQzXPathBaseTerm>;

}  // namespace qz
