#pragma once

#include <QLabel>
#include <string>
#include <string_view>

#include "Platform/ui/InputControl.h"

namespace qz::vcl {

enum class TQzURLLabelType { ultAuto, ultPassive, ultLink };
using enum TQzURLLabelType;

enum class TQzLinkType { ltHTTP, ltMAILTO };
using enum TQzLinkType;

struct TLabelFont {
  QFont Font;
  QColor Color;
};

/// Shows a web or mail address as plain text, and opens it through GetLinkOpener when it is clicked. Alignment, word
/// wrap and the like are QLabel's.
class TQzURLLabel : public TInputControl<QLabel> {
 public:
  explicit TQzURLLabel(TComponent* owner = nullptr);

  /// Fires before the address is opened.
  TNotifyEvent OnClick;

  /// The address without "http://" or "mailto:". An "https://" stays part of it, and is opened as it is.
  const std::string& GetURL() const { return FURL; }
  /// A leading "mailto:" makes it a mail address, whatever follows, so that "mailto:me@a.example?subject=1/2" is not
  /// opened as a web page. Without it a "/" makes it a web address, or else an "@" a mail address. The type so set
  /// decides Linkable anew.
  void SetURL(std::string_view value);
  TQzLinkType GetLinkType() const { return FLinkType; }
  void SetLinkType(TQzLinkType value);
  /// Whether the opener had a program for the link type when that was last set, also by SetURL.
  bool GetLinkable() const { return FLinkable; }
  /// ultAuto makes the label a link when it is Linkable.
  TQzURLLabelType GetLabelType() const { return FLabelType; }
  void SetLabelType(TQzURLLabelType value);

  /// The URL, after its prefix with ShowPrefix.
  std::string GetURLCaption() const { return FShowPrefix ? GetAddress() : FURL; }
  /// Follows URLCaption until it is written once.
  std::string GetCaption() const { return text().toStdString(); }
  void SetCaption(std::string_view value);
  bool GetShowPrefix() const { return FShowPrefix; }
  void SetShowPrefix(bool value);
  /// Whether URLCaption is the tool tip.
  bool GetURLAsHint() const { return FURLAsHint; }
  void SetURLAsHint(bool value);

  const TLabelFont& GetLinkFont() const { return FLinkFont; }
  void SetLinkFont(const TLabelFont& value);
  const TLabelFont& GetPassiveFont() const { return FPassiveFont; }
  void SetPassiveFont(const TLabelFont& value);

  /// Fires OnClick and, if the label is a link, opens the address. A failure raises the address and the reason.
  virtual void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::string GetAddress() const;
  bool IsLink() const { return FLabelType == ultLink || (FLabelType == ultAuto && FLinkable); }
  void CheckLinkable();
  void RefreshCaption();
  void RefreshFont();

  TLabelFont FLinkFont;
  TLabelFont FPassiveFont;
  std::string FURL;
  TQzURLLabelType FLabelType = ultAuto;
  TQzLinkType FLinkType = ltHTTP;
  bool FLinkable = false;
  bool FShowPrefix = false;
  bool FURLAsHint = true;
  bool FCaptionChanged = false;
  bool FPressed = false;
};

}  // namespace qz::vcl
