/*
 * Turns an address into a clickable label. SetURL splits what it is given into a link type and an
 * address without prefix, and GetAddress joins them again for opening. Each change of type asks
 * the link opener whether it can serve it, which in turn decides the font. The caption and tool
 * tip are derived from the same state, so setters end in a refresh.
 */
#include "controls/vcl/uQzURLLabel.h"

#include <QTextDocument>
#include <utility>

#include "Platform/rtl/Text.h"
#include "Platform/ui/LinkOpener.h"
#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

constexpr std::string_view WebPrefix = "http://";
constexpr std::string_view SecureWebPrefix = "https://";
constexpr std::string_view MailPrefix = "mailto:";

std::string_view Placeholder(TQzLinkType type) { return type == ltHTTP ? "www.example.com" : "info@example.com"; }

TQzLinkType LinkTypeOf(std::string_view address, TQzLinkType fallback) {
  if (StartsText(address, MailPrefix)) return ltMAILTO;
  if (address.find('/') != address.npos) return ltHTTP;
  return address.find('@') != address.npos ? ltMAILTO : fallback;
}

std::string_view WithoutPrefix(std::string_view address) {
  for (const std::string_view prefix : {WebPrefix, MailPrefix}) {
    if (StartsText(address, prefix)) return address.substr(prefix.size());
  }
  return address;
}

// A tool tip has no plain-text mode: it takes whatever looks like markup for markup.
QString PlainToolTip(const QString& text) { return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text; }

}  // namespace

// Both fonts copy the label's own font, and the passive one its text colour, before RefreshFont
// first overwrites them.
TQzURLLabel::TQzURLLabel(TComponent* owner)
    : TInputControl(owner),
      FLinkFont{font(), Qt::blue},
      FPassiveFont{font(), palette().color(QPalette::WindowText)},
      FURL(Placeholder(ltHTTP)) {
  FLinkFont.Font.setUnderline(true);
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  CheckLinkable();
  RefreshCaption();
}

void TQzURLLabel::SetURL(std::string_view value) {
  if (value == FURL) return;
  // The type is taken from the full value, before the prefix that may decide it is cut off.
  FLinkType = LinkTypeOf(value, FLinkType);
  FURL = std::string(WithoutPrefix(value));
  CheckLinkable();
  RefreshCaption();
}

void TQzURLLabel::SetLinkType(TQzLinkType value) {
  if (value == FLinkType) return;
  // An untouched placeholder changes along with the type. This must run before FLinkType is set,
  // as the old type tells which placeholder to compare with.
  if (FURL == Placeholder(FLinkType)) FURL = Placeholder(value);
  FLinkType = value;
  CheckLinkable();
  RefreshCaption();
}

void TQzURLLabel::SetLabelType(TQzURLLabelType value) {
  FLabelType = value;
  RefreshFont();
}

void TQzURLLabel::SetCaption(std::string_view value) {
  FCaptionChanged = true;
  setText(ToQString(value));
}

void TQzURLLabel::SetShowPrefix(bool value) {
  FShowPrefix = value;
  RefreshCaption();
}

void TQzURLLabel::SetURLAsHint(bool value) {
  FURLAsHint = value;
  RefreshCaption();
}

void TQzURLLabel::SetLinkFont(const TLabelFont& value) {
  FLinkFont = value;
  RefreshFont();
}

void TQzURLLabel::SetPassiveFont(const TLabelFont& value) {
  FPassiveFont = value;
  RefreshFont();
}

void TQzURLLabel::Click() {
  // The handler may delete the label, so no member is read after it until this has been checked.
  const QPointer alive = this;
  OnClick(this);
  if (!alive || !IsLink()) return;
  // A local copy, so that the error message below needs nothing from the label.
  const std::string address = GetAddress();
  try {
    GetLinkOpener()->Open(address);
  } catch (const Exception& error) {
    throw Exception(Format("%s: \r%s", address, error.GetMessage()));
  }
}

void TQzURLLabel::mousePressEvent(QMouseEvent* event) {
  // The second press of a double click comes here too, and must not open the address again.
  FPressed = event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress;
}

void TQzURLLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The exchange stands first so that a release outside the label also clears the press.
  if (std::exchange(FPressed, false) && rect().contains(event->pos())) Guarded([this] { Click(); });
}

std::string TQzURLLabel::GetAddress() const {
  if (FLinkType == ltMAILTO) return std::string(MailPrefix) + FURL;
  return StartsText(FURL, SecureWebPrefix) ? FURL : std::string(WebPrefix) + FURL;
}

void TQzURLLabel::CheckLinkable() {
  FLinkable = GetLinkOpener()->CanOpen(FLinkType == ltHTTP ? "http" : "mailto");
  RefreshFont();
}

void TQzURLLabel::RefreshCaption() {
  const QString caption = ToQString(GetURLCaption());
  if (!FCaptionChanged) setText(caption);
  // The tip keeps following the URL even after SetCaption has fixed the text.
  setToolTip(FURLAsHint ? PlainToolTip(caption) : QString());
}

void TQzURLLabel::RefreshFont() {
  const TLabelFont& shown = IsLink() ? FLinkFont : FPassiveFont;
  setFont(shown.Font);
  QPalette colors = palette();
  // The disabled group is left out, so a disabled label keeps its usual disabled colour.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) colors.setColor(group, foregroundRole(), shown.Color);
  setPalette(colors);
}

}  // namespace qz::vcl
