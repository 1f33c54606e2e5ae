#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace qz {

/// The suite's text is UTF-8 and a widget's is a QString; `toStdString()` is the way back.
inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace qz
