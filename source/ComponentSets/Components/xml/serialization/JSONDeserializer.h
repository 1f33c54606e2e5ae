#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "xml/json/Reader.h"
#include "xml/serialization/Deserializer.h"

namespace qz {

/// Reads JSON or, when the parameter "UrlEncoded" is "true" or "1", a form body.
///
/// "className" chooses the class of a new object only as that object's first member, however many blanks come before
/// it. `null` gives a simple member its empty value; `null` and `{}` leave a nil object nil. An object, record or array
/// may also come as a string that holds its JSON text. An array where an object or record is expected is looked
/// through: its elements are read as that value, so that a number there raises as it would in the array's place.
/// Each value of a JSON array is an element of its own, also a string of blanks or brackets alone; only in a form is
/// such a value passed over, as what the form's brackets leave. An empty string or `null` there gives its element the
/// empty value, also in a fixed-size array that held another.
///
/// A child is the reader's handler from before the first event of its value until after the last.
class TQzJSONDeserializer : public TQzDeserializer,
                            public virtual IQzJSONContentHandler,
                            public virtual IQzJSONErrorHandler {
 public:
  QZ_DECLARE_CLASS(TQzJSONDeserializer);

  TQzSerializeFormat GetFormat() const override { return sfJSON; }
  void SetParent(TQzCustomSerializer* parent) override;
  TQzDeserializer* CreateChildDeserializerIfNeeded(std::string_view name) override;
  bool ReadClassName(std::string& name) override;
  std::string ValueToStr(std::string_view value) override;

  void StartObject() override;
  void StartMember(std::string_view name) override;
  void StartArray() override;
  void Value(TQzJSONDataType dataType, std::string_view value) override;
  void EndArray() override { EndContainer(); }
  void EndMember() override {}
  void EndObject() override { EndContainer(); }

  void SetDocumentLocator(IQzJSONLocator*) override {}
  void StartDocument() override {}
  void EndDocument() override {}
  void Warning(IQzJSONLocator*, std::string_view) override {}
  void Error(IQzJSONLocator*, std::string_view) override {}
  void FatalError(IQzJSONLocator*, std::string_view) override {}

 protected:
  virtual std::unique_ptr<TQzJSONReader> CreateJSONReader();
  void DoDeserialize() override;
  std::string ReadClassName(TQzTextParser& parser) override;
  bool ResetFormat() override;

  /// Takes a string, number, Boolean or null that is this deserializer's whole value.
  virtual void ReadWholeValue(TQzJSONDataType dataType, std::string_view value);
  /// The qualified name of the type that such a value has by itself: an exponent makes a number a float, and an integer
  /// beyond Int64 a UInt64.
  static std::string_view TypeNameOf(TQzJSONDataType dataType, std::string_view value);
  /// Has the object or array that is starting read into the current member, or skips it if that takes none.
  void OpenMember(TQzJSONDataType container);
  /// Ignores the object or array that is starting.
  void SkipContainer() { ++FDisabledCnt; }
  /// Whether the next event starts this deserializer's own value.
  bool IsBeforeValue() const { return FLevel == 0 && FDisabledCnt == 0; }
  /// Whether the value being reported stands in an array that came in place of this deserializer's own value.
  bool IsInOwnArray() const { return FLevel == 1 && FInArray && FDisabledCnt == 0; }

  TQzCanDeserialize FCanDeserialize = desNo;
  std::string FMemberName;
  /// The qualified name of the current member's type.
  std::string FDataType;
  std::string FNamespace;

 private:
  /// The start of the value that comes next or is being reported.
  struct TLookAhead {
    TQzJSONDataType Type;
    /// Of a string.
    std::string_view Text = {};
    bool IsEmptyObject = false;
    std::string_view ClassName = {};
  };

  TLookAhead LookAhead() const;
  TLookAhead LookAheadInForm() const;
  static TLookAhead LookAt(std::string_view json);
  TQzJSONDeserializer* OpenChild() const { return static_cast<TQzJSONDeserializer*>(GetOpenChild()); }
  /// Whether a member may go straight into a field (FindTextField).
  bool ReadsFieldsDirectly() const;
  void StartContainer(TQzJSONDataType container);
  void StartElement();
  void PassValue(TQzJSONDataType dataType, std::string_view value);
  void EndContainer();
  void EndValue();

  /// Owned by the DoDeserialize that is running, here or in a parent.
  TQzJSONReader* FJSONReader = nullptr;
  /// The open containers of this deserializer's own value, and those that it is skipping.
  int FLevel = 0;
  int FDisabledCnt = 0;
  bool FInArray = false;
  /// The element that is starting is this deserializer's own value again.
  bool FLooksThrough = false;
  bool FIsForm = false;
  /// Not a descendant, which might change the steps of reading.
  bool FIsOwnClass = false;
  /// Where the reader stands, for the look-ahead: on a member's name, on a bracket, or after FScalar.
  enum class TPlace : uint8_t { Name, Bracket, Scalar } FPlace = TPlace::Bracket;
  TQzJSONToken FScalar{};
  /// The field that the member's value goes straight into, until it comes.
  TValueRef FTextField;
};

}  // namespace qz
