#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace qz {

/// How a notification went away.
enum class TNotificationEnd {
  /// Its time ran out.
  neExpired,
  /// The user closed it.
  neDismissed,
  /// It was taken down by Close, or by the service for a reason of its own.
  neClosed,
  /// The user clicked it.
  neClicked,
};
using enum TNotificationEnd;

/// One notification at a time of the desktop's notification service: org.freedesktop.Notifications on the session
/// bus. A session without that service shows nothing.
class TDesktopNotification {
 public:
  TDesktopNotification();
  /// Takes down the notification that still shows, and reports nothing more.
  ~TDesktopNotification();
  TDesktopNotification(const TDesktopNotification&) = delete;
  TDesktopNotification& operator=(const TDesktopNotification&) = delete;

  /// Shows the text in place of the one before, which then ends without a report. `iconName` is a name of the
  /// desktop's icon theme, or empty. False when there is no service or it refuses; the service then has nothing.
  bool Show(const QString& title, const QString& body, const QString& iconName);
  /// Asks the service to take the notification down, which it reports as neClosed.
  void Close();
  /// Whether one was shown that has not ended yet.
  bool IsShowing() const { return FId != 0; }

  /// Once for each notification that was shown, from the event loop.
  std::function<void(TNotificationEnd)> OnEnd;

 private:
  class TReceiver;
  void Ended(uint32_t id, TNotificationEnd how);

  std::unique_ptr<TReceiver> FReceiver;
  uint32_t FId = 0;
};

}  // namespace qz
