#include "controls/vcl/uQzTrayIcon.h"

#include <QCursor>

#include "Platform/rtl/Settings.h"
#include "Platform/ui/Guard.h"
#include "Platform/ui/Strings.h"

namespace qz::vcl {
namespace {

constexpr int BalloonMilliseconds = 5000;

QString Cut(std::string_view text, size_t length) { return ToQString(Utf16Substr(text, 0, length)); }

bool BalloonsAllowed() {
  const auto read = [settings = GetSystemSettings()](std::string_view key, std::string_view name) {
    const std::string path = Format(R"(Software\Microsoft\Windows\CurrentVersion\%s)", key);
    return settings->ReadInteger(TSettingsRoot::CurrentUser, path, name);
  };
  return read(R"(Policies\Explorer)", "TaskbarNoNotification") != 1 &&
         read(R"(Explorer\Advanced)", "EnableBalloonTips") != 0;
}

QSystemTrayIcon::MessageIcon ToQt(TQzTrayIconBalloonType type) {
  using enum TQzTrayIconBalloonType;
  switch (type) {
    case btInfo: return QSystemTrayIcon::Information;
    case btWarning: return QSystemTrayIcon::Warning;
    case btError: return QSystemTrayIcon::Critical;
    default: return QSystemTrayIcon::NoIcon;
  }
}

}  // namespace

TQzTrayIcon::TQzTrayIcon(TComponent* owner) : TComponent(owner) {
  FIcon.OnChange = [this](TObject*) { UpdateNotifyData(); };
  QObject::connect(&FTray, &QSystemTrayIcon::activated, &FTray, [this](auto reason) {
    // Later, when the tray's own window is done with the click: a handler may delete it.
    QTimer::singleShot(0, &FTray, Guard([this, reason] { Activated(reason); }));
  });
  QObject::connect(&FTray, &QSystemTrayIcon::messageClicked, &FTray, [this] { EndBalloon(OnBalloonClicked); });
  // The desktop does not report that a balloon has run out.
  FBalloonTimer.setInterval(BalloonMilliseconds);
  QObject::connect(&FBalloonTimer, &QTimer::timeout, &FTray, [this] { EndBalloon(OnBalloonClose); });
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
  if (!BalloonsAllowed() || !GetIconVisible() || !QSystemTrayIcon::supportsMessages()) return false;
  EndBalloon(OnBalloonHide);
  FTray.showMessage(Cut(title, 63), Cut(message, 255), ToQt(type), BalloonMilliseconds);
  FBalloonTimer.start();
  Post(OnBalloonShow);
  return true;
}

void TQzTrayIcon::UpdateNotifyData() {
  if (!IsLive() || FIcon.GetEmpty()) {
    FTray.hide();
    return EndBalloon(OnBalloonHide);
  }
  FTray.setIcon(QPixmap::fromImage(FIcon.GetImage()));
  FTray.setToolTip(Cut(std::string_view(FIconHint).substr(0, FIconHint.find('|')), 127));
  FTray.show();
}

void TQzTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (reason == QSystemTrayIcon::DoubleClick) return DoubleClick();
  if (reason == QSystemTrayIcon::Context && IsLive() && FPopupMenu) FPopupMenu->PopupFor(this, QCursor::pos());
}

void TQzTrayIcon::DoubleClick() {
  QAction* action = IsLive() && FPopupMenu ? FPopupMenu->defaultAction() : nullptr;
  action && action->isEnabled() ? action->trigger() : OnDblClick(this);
}

void TQzTrayIcon::EndBalloon(const TNotifyEvent& how) {
  if (!FBalloonTimer.isActive()) return;
  FBalloonTimer.stop();
  Post(how);
}

void TQzTrayIcon::Post(const TNotifyEvent& event) {
  QTimer::singleShot(0, &FTray, Guard([this, &event] { event(this); }));
}

}  // namespace qz::vcl
