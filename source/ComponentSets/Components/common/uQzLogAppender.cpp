/*
 * Looks up log settings by "owner.name" and creates appenders from their registered class names.
 */
#include "common/uQzLogAppender.h"

#include "Platform/rtl/Text.h"

namespace qz {

std::string TQzLogConfigurator::GetSetting(std::string_view owner, std::string_view name,
                                           std::string_view fallback) const {
  // The fallback serves only when no line has this name.
  const int index = FSettings.IndexOfName(Format("%s.%s", owner, name));
  return index < 0 ? std::string(fallback) : FSettings.GetValueFromIndex(index);
}

void TQzAppenderClasses::Add(std::string className, Factory factory) {
  FClasses.Lock()->emplace_back(std::move(className), factory);
}

Ref<TQzBaseAppender> TQzAppenderClasses::Create(std::string_view className, TQzLogger* logger, std::string_view name) {
  for (const auto& [known, factory] : FClasses.GetValue()) {
    // Case is ignored, and of two classes with the same name the one added first wins. The caller
    // still has to call SetConfig and Initialize.
    if (SameText(known, className)) return factory(logger, name);
  }
  throw EArgumentException(Format("The appender class \"%s\" is not registered!", className));
}

TQzAppenderClasses& RegisteredAppenders() {
  // Built on the first call, so static initializers in other files can already register classes.
  static TQzAppenderClasses classes;
  return classes;
}

}  // namespace qz
