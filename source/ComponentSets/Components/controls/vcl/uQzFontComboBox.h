#pragma once

#include <QComboBox>
#include <string>
#include <string_view>

#include "Platform/ui/InputControl.h"

namespace qz::vcl {

enum class TOwnerDrawStateItem { odSelected, odComboBoxEdit };
using enum TOwnerDrawStateItem;
using TOwnerDrawState = Set<TOwnerDrawStateItem>;

/// Lists the installed fonts, sorted, with a mark before the TrueType ones. The first is selected at the start.
class TQzFontComboBox : public TInputControl<QComboBox> {
 public:
  explicit TQzFontComboBox(TComponent* owner = nullptr);

  /// These two fire, in this order, when the user picks a font.
  TNotifyEvent OnClick, OnChange;
  TNotifyEvent OnDropDown;

  std::string GetSelectedFontName() const { return currentText().toStdString(); }
  /// Ignores case and surrounding blanks. A name that is not listed changes nothing.
  void SetSelectedFontName(std::string_view name);

  /// Whether each name is drawn in its own face.
  bool GetDisplayItemsInFontType() const { return FDisplayItemsInFontType; }
  void SetDisplayItemsInFontType(bool value);

  void showPopup() override;

 protected:
  /// Draws a row of the list or, with odComboBoxEdit, the selected name in the box itself.
  virtual void DrawItem(QPainter& painter, int index, const QRect& rect, TOwnerDrawState state);
  bool IsTrueType(int index) const;

  void paintEvent(QPaintEvent* event) override;

 private:
  class TDelegate;

  bool FDisplayItemsInFontType = false;
};

}  // namespace qz::vcl
