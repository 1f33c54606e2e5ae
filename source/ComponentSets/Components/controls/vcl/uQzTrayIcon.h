#pragma once

#include <QPointer>
#include <QSystemTrayIcon>
#include <string>
#include <string_view>

#include "Platform/ui/Graphic.h"
#include "Platform/ui/Notifications.h"
#include "Platform/ui/PopupMenu.h"

namespace qz::vcl {

enum class TQzTrayIconBalloonType { btNone, btInfo, btWarning, btError };

/// An icon in the desktop's notification area. It shows while it is Active, has a picture and is not in a designer.
///
/// Balloons are the notifications of the desktop's notification service (org.freedesktop.Notifications on the session
/// bus), which decides how they look and how long they stay. **A session without that service shows no balloons.**
class TQzTrayIcon : public TComponent {
 public:
  explicit TQzTrayIcon(TComponent* owner = nullptr);

  /// Fires unless the popup menu has an enabled default action, which a double click triggers instead.
  TNotifyEvent OnDblClick;
  /// As the service reports them, one after the show: a balloon is hidden when it is taken down with the icon (or by
  /// the service for a reason of its own), closed when its time is over or the user closes it, and clicked. A balloon
  /// that the next one replaces ends without an event.
  TNotifyEvent OnBalloonShow, OnBalloonHide, OnBalloonClose, OnBalloonClicked;

  bool GetActive() const { return FActive; }
  void SetActive(bool value);
  void AddIcon() { SetActive(true); }
  void RemoveIcon() { SetActive(false); }
  /// Whether the icon is in a notification area now.
  bool GetIconVisible() const { return FTray.isVisible() && QSystemTrayIcon::isSystemTrayAvailable(); }

  /// A change to it shows at once.
  TIcon& GetIcon() { return FIcon; }
  void SetIcon(const TGraphic& value) { FIcon.Assign(value); }
  /// The tip is the part before a "|", cut to 127 characters.
  const std::string& GetIconHint() const { return FIconHint; }
  void SetIconHint(std::string_view value);
  /// Opens on a right click while its AutoPopup is on. Not owned; becomes null when the menu is destroyed.
  TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }
  /// Only stored: it does not change how long a balloon stays.
  int GetBalloonTipTimeout() const { return FBalloonTipTimeout; }
  void SetBalloonTipTimeout(int value) { FBalloonTipTimeout = value; }

  /// Cuts the title to 63 characters and the message to 255. False when the icon is not visible, the user's settings
  /// (GetSystemSettings) forbid balloons, or there is no notification service to show it.
  bool ShowBalloonTip(TQzTrayIconBalloonType type, std::string_view title, std::string_view message);

 protected:
  void Loaded() override { UpdateNotifyData(); }
  const QSystemTrayIcon& GetSystemTrayIcon() const { return FTray; }

 private:
  bool IsLive() const { return FActive && !GetComponentState().Contains(csDesigning); }
  void UpdateNotifyData();
  void Activated(QSystemTrayIcon::ActivationReason reason);
  void DoubleClick();
  void BalloonEnded(TNotificationEnd how);
  void Post(const TNotifyEvent& event);

  QSystemTrayIcon FTray;
  TDesktopNotification FBalloon;
  TIcon FIcon;
  std::string FIconHint;
  QPointer<TPopupMenu> FPopupMenu;
  int FBalloonTipTimeout = 3000;
  bool FActive = true;
};

}  // namespace qz::vcl
