#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ipc/invoke/Attributes.h"
#include "ipc/server/Attributes.h"

// What the description generators share: which members a protocol offers, and the documentation attributes.

namespace qz::describe {

/// Published, unless a QzInvokableMethod attribute decides: then the first such attribute's InvokableBy must hold
/// one of the protocols.
bool IsOffered(const TRttiMember& member, TQzInvokableMethodTypes protocols);

/// A method that a description lists, under the name that a call uses.
struct TOfferedMethod {
  std::string Name;
  const TRttiMethod* Method;
  /// A "Get" or "Set" accessor of a property.
  bool IsAccessor = false;
};

/// The methods of a module class that are offered, inherited ones included, then the accessors "Get" and "Set" of
/// the class's own offered properties when those accessors are not offered themselves but can be called. With `unique`,
/// a name that comes again, in any letter case, is left out: a call reaches the first method of a name.
std::vector<TOfferedMethod> OfferedMethods(const TTypeInfo* moduleClass, TQzInvokableMethodTypes protocols,
                                           bool unique);

/// The class's own properties that cannot be read: its events.
std::vector<const TRttiProperty*> OfferedEvents(const TTypeInfo* moduleClass, TQzInvokableMethodTypes protocols);

/// Raises EComponentError unless a module's name can be written both as an XML name and as a JavaScript identifier,
/// as the WSDL's element names and the proxy's constructor write it: an ASCII letter or "_", then ASCII letters,
/// digits and "_". An empty name, that of a module not yet named, passes unless `allowEmpty` is false, as for the
/// generators, which name what they write after it.
void CheckModuleName(std::string_view name, bool allowEmpty = true);

/// Whether a type is a class that descends from TStream.
bool IsStreamType(const TTypeInfo* type);
/// Whether a type is one of the object lists or dictionaries, whose content is open.
bool IsListType(const TTypeInfo* type);

/// Which line breaks of documentation become "<br/>".
enum class TBreaks {
  /// CR LF pairs only: for JSON, which escapes a lone CR or LF.
  Pairs,
  /// Every break that would end a JavaScript comment line: CR LF, CR, LF, U+2028 and U+2029.
  Any,
};

/// The texts of the QzDocumentation attributes whose key equals `key`, ignoring case, joined without a separator,
/// with their line breaks made "<br/>".
std::string GetDocumentation(const TRttiObject& object, std::string_view key, TBreaks breaks);

/// The documentation of an argument: the keys "Argument:name" (any case) and "Argument:name:default" (exact case).
/// The last such default wins.
void GetArgumentDocumentation(const TRttiObject& object, std::string_view name, std::string& defaultText,
                              std::string& text, TBreaks breaks);

std::string BreaksToHTML(std::string_view text, TBreaks breaks);

/// Drops one pair of enclosing quotes, single or double; any other text stays as it is.
std::string_view StripQuotes(std::string_view text);

}  // namespace qz::describe
