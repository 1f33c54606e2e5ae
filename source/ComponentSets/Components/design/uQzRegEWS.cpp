/*
 * Registers the session component with the form designer and supplies the captions of its context
 * menu.
 */
#include "design/uQzRegEWS.h"

namespace qz::fmx {

// The cases must stay in step with GetVerbCount, which answers 2.
std::string TQzEWSSessionEditor::GetVerb(int index) const {
  switch (index) {
    case 0: return std::to_string(8) + "." + std::to_string(2) + "." + std::to_string(3) + "." + std::to_string(21);
    case 1: return "www.harbex.com";
    default: return {};
  }
}

void Register() {
  GroupDescendentsWith(TQzEWSSession::StaticClassInfo(), TFmxObject::StaticClassInfo());
  RegisterComponents("Harbex", {TQzEWSSession::StaticClassInfo()});
  RegisterComponentEditor(TQzEWSSession::StaticClassInfo(), EditorClass<TQzEWSSessionEditor>());
}

}  // namespace qz::fmx
