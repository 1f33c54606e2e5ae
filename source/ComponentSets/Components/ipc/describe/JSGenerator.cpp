/*
 * Writes the JavaScript client of a module from the run-time type information of its class.
 * GenerateJS checks its input and hands over to TWriter::Run, which goes through the offered
 * methods, then the offered events, and collects lines in separate buffers. The enumerations these
 * signatures lead to are gathered as a side effect of that walk, yet stand at the top of the
 * script, so the buffers are joined only once both walks are done. Buffers and the set of visited
 * types are never cleared, so a writer serves a single run.
 */
#include <algorithm>
#include <array>
#include <set>

#include "Platform/rtl/Text.h"
#include "common/uQzStringUtils.h"
#include "common/uQzTypes.h"
#include "ipc/describe/Members.h"
#include "ipc/server/Module.h"
#include "ipc/uQzJSGenerator.h"
#include "xml/json/TypedValues.h"

namespace qz {
namespace {

using TLines = std::vector<std::string>;

// Selects the methods and events to write and also, in WriteEnums, the methods of a class or
// interface whose signatures are followed.
constexpr TQzInvokableMethodTypes Protocols = {invJSON};

/// Names that cannot be a parameter's, and those of the callbacks every function takes.
constexpr std::array ReservedWords = {
    "arguments", "await",  "break",    "case",    "catch",      "class",   "const",   "continue",   "debugger",
    "default",   "delete", "do",       "else",    "enum",       "eval",    "export",  "extends",    "false",
    "finally",   "for",    "function", "if",      "implements", "import",  "in",      "instanceof", "interface",
    "let",       "new",    "null",     "onError", "onSuccess",  "package", "private", "protected",  "public",
    "return",    "static", "super",    "switch",  "this",       "throw",   "true",    "try",        "typeof",
    "var",       "void",   "while",    "with",    "yield"};

// Appends an underscore to an exact, case-sensitive match: "default" becomes "default_", while
// "Default" stays. Use it only for the JavaScript variable; the key sent to the server keeps the
// declared name.
std::string Variable(std::string_view name) {
  std::string variable(name);
  if (std::ranges::find(ReservedWords, name) != ReservedWords.end()) variable += '_';
  return variable;
}

std::string FirstLower(std::string_view name) { return QzCharCase(name, ccFirstLower, " "); }
std::string FirstUpper(std::string_view name) { return QzCharCase(name, ccFirstUpper, " "); }

// The format that QzJSONType also reports is dropped, as the script only shows the type's name.
std::string JSONName(const TTypeInfo* type) {
  std::string format;
  return QzJSONType(type, format);
}

// One value that goes in or comes out of a method. Idx is the position in the declared parameter
// list, or -1 for the function result, which is no parameter.
struct TParameter {
  int Idx;
  std::string Name;
  const TTypeInfo* TypeInfo;
};

class TWriter {
 public:
  explicit TWriter(const TTypeInfo* moduleClass, std::string_view moduleName)
      : FClass(moduleClass), FModule(moduleName) {}

  std::string Run();

 private:
  void WriteMethod(const std::string& name, const TRttiMethod& method);
  void WriteEvent(const TRttiProperty& event);
  void WriteEnums(const TTypeInfo* type);
  void WalkSignature(const TRttiSignature& signature);

  const TTypeInfo* const FClass;
  const std::string FModule;
  // Qualified names of the types WriteEnums has entered, which ends the recursion on types that
  // refer to themselves.
  std::set<std::string> FVisited;
  TLines FEnums, FEvents, FEventFunctions, FMethods;
};

// Writes one function, then collects the enumerations of its inputs and results. `name` is the
// offered name: it is sent unchanged as methodName, while the JavaScript function gets it through
// FirstLower.
void TWriter::WriteMethod(const std::string& name, const TRttiMethod& method) {
  const bool authenticated = QzGetAccess(method) == invAuthenticated || HasSessionHeaderAttribute(method);
  std::vector<TParameter> results, inputs;
  // A procedure has no result type or an unknown one, and then gets no "Result" entry.
  if (const TTypeInfo* result = TQzTypes::GetTypeInfo(method.ReturnType()); result && result->TypeKind != qtkUnknown) {
    results.push_back({-1, "Result", result});
  }
  for (int i = 0; i < std::ssize(method.Parameters); ++i) {
    const TRttiParameter& parameter = method.Parameters[i];
    const TParameter entry{i, parameter.Name, TQzTypes::GetTypeInfo(parameter.Type())};
    // The two tests are independent: a parameter that counts as output but lacks pfOut lands in
    // both lists, as an argument and as a result.
    if (parameter.IsOutput()) results.push_back(entry);
    if (!parameter.Flags.Contains(pfOut)) inputs.push_back(entry);
  }

  std::string formals, arguments, resultNames;
  for (const TParameter& input : inputs) {
    // The trailing comma is wanted, since onSuccess and onError always follow. Inputs A and
    // default give the formals "A, default_, " and the arguments `, "A": A, "default": default_`.
    formals += Variable(input.Name) + ", ";
    arguments += Format(", \"%s\": %s", input.Name, Variable(input.Name));
  }
  // Evaluated in the browser at each call, so the sessionManager property must be set before such
  // a function is called.
  if (authenticated) arguments += ", \"sessionHeader\": _sessionManager.sessionHeader";
  // Every piece starts with a comma, so dropping one character removes the leading one, whichever
  // piece came first.
  if (!arguments.empty()) arguments.erase(0, 1);
  for (const TParameter& result : results) resultNames += (resultNames.empty() ? "" : ", ") + result.Name;

  FMethods.push_back("  this." + FirstLower(name) + " = function(" + formals + "onSuccess, onError) { ");
  FMethods.push_back("    /// <signature>");
  FMethods.push_back("    ///   <summary>" + describe::GetDocumentation(method, "Summary", describe::TBreaks::Any) +
                     "</summary>");
  for (const TParameter& input : inputs) {
    std::string defaultText, text;
    describe::GetArgumentDocumentation(method, input.Name, defaultText, text, describe::TBreaks::Any);
    FMethods.push_back("    ///   <param name=\"" + input.Name + "\" type=\"" + FirstUpper(JSONName(input.TypeInfo)) +
                       "\">" + text + "</param>");
  }
  FMethods.push_back("    ///   <param name=\"onSuccess(" + resultNames + ")\" type=\"function\"></param>");
  FMethods.push_back(
      "    ///   <param name=\"onError(String errorCode, String errorMessage)\" type=\"Function\"></param>");
  FMethods.push_back("    /// </signature>");
  FMethods.push_back("");
  // The script calls execMethod without defining it, so the page has to supply it; `call` passes
  // the module object as its `this`.
  FMethods.push_back("    return execMethod.call(this, {");
  FMethods.push_back("      \"moduleName\": \"" + FModule + "\"");
  FMethods.push_back("      , \"methodName\": \"" + name + "\"");
  FMethods.push_back("      , \"arguments\": { " + arguments + " }");
  FMethods.push_back("      , \"onSuccess\": onSuccess");
  FMethods.push_back("      , \"onError\": onError");
  FMethods.push_back("    })");
  FMethods.push_back("  };");
  FMethods.push_back("");

  for (const TParameter& input : inputs) WriteEnums(input.TypeInfo);
  for (const TParameter& result : results) WriteEnums(result.TypeInfo);
}

// Writes the function that subscribes to an event. Run passes only events of a method type, whose
// parameters are read here.
void TWriter::WriteEvent(const TRttiProperty& event) {
  const TTypeInfo* type = event.Type();
  for (const TRttiParameter& parameter : type->Parameters) {
    if (!parameter.Flags.Contains(pfOut)) WriteEnums(TQzTypes::GetTypeInfo(parameter.Type()));
  }
  const std::string name = FirstLower(event.Name);
  FEventFunctions.push_back("  this." + name + " = function(onEvent){");
  FEventFunctions.push_back("    /// <signature>");
  FEventFunctions.push_back("    ///   <summary>" +
                            describe::GetDocumentation(event, "Summary", describe::TBreaks::Any) + "</summary>");
  FEventFunctions.push_back("    ///   <param name=\"onEvent(eventData)\" type=\"Function\"></param>");
  FEventFunctions.push_back("    /// </signature>");
  // This name must equal the key that Run puts into this.events; both come from FirstLower of the
  // event's name.
  FEventFunctions.push_back("    this.addListener(this.events." + name + ", onEvent);");
  FEventFunctions.push_back("  }");
  FEventFunctions.push_back("");
}

// Follows the return type and all parameters, output ones included. A missing return type is fine,
// as WriteEnums ignores null.
void TWriter::WalkSignature(const TRttiSignature& signature) {
  WriteEnums(TQzTypes::GetTypeInfo(signature.ReturnType()));
  for (const TRttiParameter& parameter : signature.Parameters) WriteEnums(TQzTypes::GetTypeInfo(parameter.Type()));
}

// Searches a type recursively for enumerations and appends each to FEnums. An exception ends only
// the type it arises in: a nested call catches its own, so the outer type goes on with its next
// member.
void TWriter::WriteEnums(const TTypeInfo* type) {
  if (!type || type->Name.starts_with(':')) return;
  try {
    // Entered before its members are walked; otherwise a class with a property of its own type
    // would recurse without end. A type that fails stays entered and is not tried again.
    if (!FVisited.insert(type->QualifiedName).second) return;
    switch (type->TypeKind) {
      case qtkEnumeration: {
        const std::string name = JSONName(type);
        // Different types can share a JSON name; the first one wins. The text compared must stay
        // identical to the opening line pushed below.
        if (std::ranges::find(FEnums, "  " + name + " = {") != FEnums.end()) break;
        FEnums.push_back("var");
        FEnums.push_back("  " + name + " = {");
        std::vector<TEnumValue> values = type->EnumValues;
        // Sorts a copy, leaving the type information alone. Names with equal ordinals keep their
        // declared order.
        std::ranges::stable_sort(values, {}, &TEnumValue::Ordinal);
        for (size_t i = 0; i < values.size(); ++i) {
          FEnums.push_back(Format("    %s\"%s\" : %d", i == 0 ? "" : ", ", values[i].Name, values[i].Ordinal));
        }
        FEnums.push_back("  }");
        FEnums.push_back("Object.freeze(" + name + ");");
        FEnums.push_back("");
        break;
      }
      case qtkSet:
      case qtkArray:
      case qtkDynArray: WriteEnums(TQzTypes::GetTypeInfo(type->ElementType())); break;
      case qtkRecord:
        for (const TRttiField* field : type->Fields) {
          // Relies on the visibilities being ordered, with mvPublic and those above it included.
          if (field->Visibility >= mvPublic) WriteEnums(TQzTypes::GetTypeInfo(field->Type()));
        }
        break;
      case qtkClass:
      case qtkInterface:
        // Properties are followed for classes only, and only published ones that can be both read
        // and written; the methods below are followed for interfaces too.
        if (type->TypeKind == qtkClass) {
          for (const TRttiProperty* property : type->Properties) {
            if (property->Visibility == mvPublished && property->IsReadable && property->IsWritable) {
              WriteEnums(TQzTypes::GetTypeInfo(property->Type()));
            }
          }
        }
        for (const TRttiMethod* method : type->Methods) {
          if (describe::IsOffered(*method, Protocols)) WalkSignature(*method);
        }
        break;
      case qtkMethod: WalkSignature(*type); break;
      default: break;
    }
  } catch (const std::exception&) {
    // What this type would add is left out; the rest of the script stands.
  }
}

// Appends a block and returns the target, so that blocks can be chained in output order.
TLines& operator<<(TLines& lines, const TLines& block) {
  lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

std::string TWriter::Run() {
  for (const describe::TOfferedMethod& offered : describe::OfferedMethods(FClass, Protocols, true)) {
    WriteMethod(offered.Name, *offered.Method);
  }
  // Filtered once and used for both the event table and the functions, so that each function finds
  // its entry.
  std::vector<const TRttiProperty*> events;
  for (const TRttiProperty* event : describe::OfferedEvents(FClass, Protocols)) {
    if (event->Type()->Kind == tkMethod) events.push_back(event);
  }
  for (const TRttiProperty* event : events) {
    // An event OnChange gives `"onChange": {"type":"server", "name":"OnChange"}`: the key is for
    // the script, the name keeps the declared spelling.
    FEvents.push_back(Format("    %s\"%s\": {\"type\":\"server\", \"name\":\"%s\"}", FEvents.empty() ? "" : ", ",
                             FirstLower(event->Name), event->Name));
  }
  for (const TRttiProperty* event : events) WriteEvent(*event);

  const std::string quoted = "\"" + FModule + "\"";
  TLines lines = {"/*!", " * JavaScript Library v2.0.0", " */", ""};
  // Must come after the WriteMethod and WriteEvent loops, which fill FEnums.
  lines << FEnums << TLines{"", ""};
  lines << TLines{
      "function " + FModule + "() {",
      "  /// <signature>",
      "  ///   <summary>" + describe::GetDocumentation(*FClass, "Summary", describe::TBreaks::Any) + "</summary>",
      "  /// </signature>",
      "",
      "  EventTarget.call(this);",
      "",
      "  this.events = {"};
  lines << FEvents;
  lines << TLines{"  };",
                  "  Object.freeze(this.events);",
                  "",
                  "  var _sessionManager;",
                  "  Object.defineProperty(this, \"sessionManager\", {",
                  "    get: function() {",
                  "      return _sessionManager;",
                  "    },",
                  "    set: function(value) {",
                  "      _sessionManager = value;",
                  "    }",
                  "  });",
                  "",
                  "  Object.defineProperty(this, \"active\", {",
                  "    get: function () {",
                  "      return _sessionManager.moduleLoaded(" + quoted + ");",
                  "    }",
                  "  });",
                  "",
                  "  Object.defineProperty(this, \"name\", {",
                  "    get: function () {",
                  "      return " + quoted + ";",
                  "    }",
                  "  });",
                  ""};
  lines << FMethods << TLines{""} << FEventFunctions << TLines{"", "}"};

  std::string text;
  // Every line, the last included, ends with CR LF.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

// The module name becomes the constructor's name and appears in string literals, so it is checked
// before anything is written. The class is replaced by its entry in TQzTypes, whose members are
// then walked.
std::string GenerateJS(const TTypeInfo* moduleClass, std::string_view moduleName) {
  QZ_ASSERT(moduleClass, "A module needs its class");
  describe::CheckModuleName(moduleName, false);
  return TWriter(TQzTypes::GetTypeInfo(moduleClass), moduleName).Run();
}

// Takes the class from the live instance, so the module must still have one.
std::string GenerateJS(TQzAppServerCustomModule& module) {
  TComponent* instance = module.GetInstance();
  QZ_ASSERT(instance, "The module's instance is gone");
  return GenerateJS(instance->ClassInfo(), module.GetModuleName());
}

}  // namespace qz
