/*
 * Keeps a QSystemTrayIcon and its balloon in step with the component's state. Setters and icon
 * changes lead to UpdateNotifyData, which shows or hides everything at once. Clicks and balloon
 * events are put off to a later turn of the event loop, with FTray as context, so they lapse when
 * the component is destroyed.
 */
#include "controls/vcl/uQzTrayIcon.h"

#include <QCursor>
#include <QTimer>

#include "Platform/rtl/Settings.h"
#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

QString Cut(std::string_view text, size_t length) { return ToQString(Utf16Substr(text, 0, length)); }

// Only a stored 1 under the first name or a stored 0 under the second forbids balloons; other
// values allow them.
bool BalloonsAllowed() {
  const auto read = [settings = GetSystemSettings()](std::string_view key, std::string_view name) {
    const std::string path = Format(R"(Software\Microsoft\Windows\CurrentVersion\%s)", key);
    return settings->ReadInteger(TSettingsRoot::CurrentUser, path, name);
  };
  return read(R"(Policies\Explorer)", "TaskbarNoNotification") != 1 &&
         read(R"(Explorer\Advanced)", "EnableBalloonTips") != 0;
}

QString IconName(TQzTrayIconBalloonType type) {
  using enum TQzTrayIconBalloonType;
  switch (type) {
    case btInfo: return "dialog-information";
    case btWarning: return "dialog-warning";
    case btError: return "dialog-error";
    default: return {};
  }
}

}  // namespace

TQzTrayIcon::TQzTrayIcon(TComponent* owner) : TComponent(owner) {
  // SetIcon relies on this: it only assigns the picture and does not refresh the tray itself.
  FIcon.OnChange = [this](TObject*) { UpdateNotifyData(); };
  QObject::connect(&FTray, &QSystemTrayIcon::activated, &FTray, [this](auto reason) {
    // Later, when the tray's own window is done with the click: a handler may delete it.
    QTimer::singleShot(0, &FTray, Guard([this, reason] { Activated(reason); }));
  });
  FBalloon.OnEnd = [this](TNotificationEnd how) { BalloonEnded(how); };
}

void TQzTrayIcon::SetActive(bool value) {
  FActive = value;
  UpdateNotifyData();
}

void TQzTrayIcon::SetIconHint(std::string_view value) {
  FIconHint = value;
  UpdateNotifyData();
}

bool TQzTrayIcon::ShowBalloonTip(TQzTrayIconBalloonType type, std::string_view title, std::string_view message) {
  // Show comes last because it is the step with an effect; the cheaper refusals must come first.
  if (!BalloonsAllowed() || !GetIconVisible() || !FBalloon.Show(Cut(title, 63), Cut(message, 255), IconName(type))) {
    return false;
  }
  Post(OnBalloonShow);
  return true;
}

void TQzTrayIcon::UpdateNotifyData() {
  if (!IsLive() || FIcon.GetEmpty()) {
    FTray.hide();
    return FBalloon.Close();
  }
  FTray.setIcon(QPixmap::fromImage(FIcon.GetImage()));
  // "Mail|3 new" gives "Mail". Without a "|" find returns npos, and substr then takes the whole
  // hint.
  FTray.setToolTip(Cut(std::string_view(FIconHint).substr(0, FIconHint.find('|')), 127));
  FTray.show();
}

void TQzTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::DoubleClick) return DoubleClick();
  if (reason == QSystemTrayIcon::Context && IsLive() && FPopupMenu) FPopupMenu->PopupFor(this, QCursor::pos());
}

void TQzTrayIcon::DoubleClick() {
  // A missing menu, a missing default action and a disabled one all end in OnDblClick.
  QAction* action = IsLive() && FPopupMenu ? FPopupMenu->defaultAction() : nullptr;
  action && action->isEnabled() ? action->trigger() : OnDblClick(this);
}

void TQzTrayIcon::BalloonEnded(TNotificationEnd how) {
  switch (how) {
    case neClicked: return Post(OnBalloonClicked);
    case neClosed: return Post(OnBalloonHide);
    case neExpired:
    case neDismissed: return Post(OnBalloonClose);
  }
}

// The event is captured by reference and read when the timer fires, so pass a member of this
// object, never a temporary.
void TQzTrayIcon::Post(const TNotifyEvent& event) {
  QTimer::singleShot(0, &FTray, Guard([this, &event] { event(this); }));
}

}  // namespace qz::vcl
