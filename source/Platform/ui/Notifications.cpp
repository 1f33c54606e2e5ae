#include "Platform/ui/Notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

#include "Platform/ui/Guard.h"

namespace qz {
namespace {

constexpr char Service[] = "org.freedesktop.Notifications";
constexpr char Path[] = "/org/freedesktop/Notifications";
constexpr char Interface[] = "org.freedesktop.Notifications";
// A service that is started for the first call may take a moment; one that hangs must not hang the caller.
constexpr int ReplyMilliseconds = 5000;
// What the service does with a click on the notification itself.
const QString DefaultAction = "default";

QDBusMessage Request(const char* method, const QVariantList& arguments = {}) {
  QDBusMessage message = QDBusMessage::createMethodCall(Service, Path, Interface, method);
  message.setArguments(arguments);
  return message;
}

/// The first value of the reply, or an invalid one when the call failed.
QVariant Ask(const QDBusMessage& request) {
  const QDBusMessage reply = QDBusConnection::sessionBus().call(request, QDBus::Block, ReplyMilliseconds);
  return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
}

void Tell(const QDBusMessage& request) { QDBusConnection::sessionBus().send(request); }

TNotificationEnd EndOfReason(uint reason) {
  switch (reason) {
    case 1: return neExpired;
    case 2: return neDismissed;
    default: return neClosed;
  }
}

}  // namespace

// The signals of the service reach a slot only through the meta-object system.
class TDesktopNotification::TReceiver : public QObject {
  Q_OBJECT

 public:
  explicit TReceiver(TDesktopNotification& owner) : FOwner(owner) {
    // From any sender: the service may start after us, or be replaced. The id tells whose signal it is.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString(), Path, Interface, "NotificationClosed", this, SLOT(Closed(uint, uint)));
    bus.connect(QString(), Path, Interface, "ActionInvoked", this, SLOT(Invoked(uint, QString)));
  }

 public Q_SLOTS:
  void Closed(uint id, uint reason) { FOwner.Ended(id, EndOfReason(reason)); }
  void Invoked(uint id, const QString& action) {
    if (action == DefaultAction) FOwner.Ended(id, neClicked);
  }

 private:
  TDesktopNotification& FOwner;
};

TDesktopNotification::TDesktopNotification() : FReceiver(std::make_unique<TReceiver>(*this)) {}

TDesktopNotification::~TDesktopNotification() { Close(); }

bool TDesktopNotification::Show(const QString& title, const QString& body, const QString& iconName) {
  if (!QDBusConnection::sessionBus().isConnected()) return false;
  const QVariant capabilities = Ask(Request("GetCapabilities"));
  if (!capabilities.isValid()) return false;
  // Where the service reads markup, a "<" of the text would start a tag.
  const bool markup = capabilities.toStringList().contains("body-markup");
  const QVariant id =
      Ask(Request("Notify", {QCoreApplication::applicationName(), uint{FId}, iconName, title,
                             markup ? body.toHtmlEscaped() : body, QStringList{DefaultAction, ""}, QVariantMap(), -1}));
  if (!id.isValid() || id.toUInt() == 0) return false;
  // A service that does not replace notifications leaves the old one up.
  if (FId != 0 && FId != id.toUInt()) Tell(Request("CloseNotification", {uint{FId}}));
  FId = id.toUInt();
  return true;
}

void TDesktopNotification::Close() {
  if (FId != 0) Tell(Request("CloseNotification", {uint{FId}}));
}

void TDesktopNotification::Ended(uint32_t id, TNotificationEnd how) {
  // A click is followed by the close that it causes.
  if (id == 0 || id != FId) return;
  FId = 0;
  if (OnEnd) Guarded([&] { OnEnd(how); });
}

}  // namespace qz

#include "Notifications.moc"
