#pragma once

#include <string>
#include <string_view>

#include "Platform/rtl/Ref.h"
#include "common/uQzDataFormats.h"
#include "common/uQzObject.h"

// For objects that write or read their whole text themselves.

namespace qz {

class TStringList;

using TQzSerializeFormat = TQzDataSerializationFormatType;
/// JSON or XML text in UTF-8.
using TQzSerializedData = std::string;

/// A member of interface type that supports this is written as the text that Serialize returns.
///
/// It derives from IQzObject, not straight from IInterface, so that an object that is both, as every DOM node is,
/// holds one interface table rather than two. So any serializable object answers IQzObject, and its Implementor is null
/// for one that is no TObject.
class IQzSerializable : public virtual IQzObject {
 public:
  static constexpr std::string_view IID = "{FECAA297-A72F-4A54-A230-249C52259587}";

  /// For callers; the serializers do not ask.
  virtual bool CanSerialize(TQzSerializeFormat format) = 0;
  /// The parameters are name=value strings, and may be null.
  virtual TQzSerializedData Serialize(TQzSerializeFormat format, const TStringList* params) = 0;
};

/// A root object that supports this, and says that it can, is handed the whole input.
class IQzDeserializable : public virtual IInterface {
 public:
  static constexpr std::string_view IID = "{0C9F95A5-BD08-4A7D-A5F1-FA604A19E4A2}";

  virtual bool CanDeserialize(TQzSerializeFormat format) = 0;
  virtual void Deserialize(TQzSerializeFormat format, std::string_view data, const TStringList* params) = 0;
};

}  // namespace qz
