#include "common/uQzLogger.h"
#include "common/uQzVariants.h"
#include "xml/xpath/functions/BuiltIn.h"

namespace qz::xpath {
namespace {

struct TQzXPathFnError : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(0, 3, "The \"fn:error()\" function has a maximum of 3 parameters!");
    if (GetCount() == 0) throw EQzXPathException("FOER0000", "An exception was raised");
    std::string parts[3];
    for (size_t i = 0; i < GetCount(); ++i) parts[i] = TextOf(i, context);
    throw EQzXPathException(parts[0], parts[1], parts[2]);
  }
};

struct TQzXPathFnTrace : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(2, 2, "The \"fn:trace(value, label)\" function must contain 2 parameters!");
    const std::string label = TextOf(1, context);
    Variant value = ValueOf(0, context);
    const std::string text = QzVarToStr(value);
    Logger().GetLogger("XPath")->Write(text.empty() ? label : label + "; value=" + text);
    return value;
  }
};

struct TQzXPathFnTrue : TQzXPathFunction {
  Variant Value(const Context&) override { return true; }
};

struct TQzXPathFnFalse : TQzXPathFunction {
  Variant Value(const Context&) override { return false; }
};

// Goes by how the argument is written: a list by its first item, a constant or a call by its value; a path cannot
// be judged. A call is judged so that not(true()) is false and not an error.
struct TQzXPathFnBoolean : TQzXPathFunction {
  Variant Value(const Context& context) override {
    RequireCount(1, 1, "The \"fn:boolean(arg)\" function must have 1 parameter!");
    if (const auto* list = ParamAs<TQzXPathListTerm>(0)) {
      return list->GetCount() > 0 && dynamic_cast<TQzXPathValueTerm*>(&list->GetTerm(0));
    }
    if (ParamAs<TQzXPathConstantTerm>(0) || ParamAs<TQzXPathFunctionTerm>(0)) {
      const Variant value = ValueOf(0, context);
      switch (value.GetKind()) {
        case vkInteger:
        case vkFloat: return value.ToDouble() != 0;
        case vkText: return !value.GetText().empty();
        case vkBoolean: return value.ToBoolean();
        default: break;
      }
    }
    throw EQzXPathException("FORG0006", "An invalid parameter was passed to fn:boolean(arg)");
  }
};

// Reached as fn:not(), or as an argument; elsewhere "not" is the operator.
struct TQzXPathFnNot : TQzXPathFnBoolean {
  Variant Value(const Context& context) override { return !TQzXPathFnBoolean::Value(context).ToBoolean(); }
};

}  // namespace

void RegisterLogicFunctions() {
  RegisterXPathFunction<TQzXPathFnError>("error");
  RegisterXPathFunction<TQzXPathFnTrace>("trace");
  RegisterXPathFunction<TQzXPathFnTrue>("true");
  RegisterXPathFunction<TQzXPathFnFalse>("false");
  RegisterXPathFunction<TQzXPathFnBoolean>("boolean");
  RegisterXPathFunction<TQzXPathFnNot>("not");
}

}  // namespace qz::xpath
