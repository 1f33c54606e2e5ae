/*
 * Drives the tray icon from outside, as a user would: real mouse clicks go to the icon and to the
 * balloon, and the outcome is read from the component's events or from the session bus. One
 * notification area serves the whole suite, while the notification service is started per test,
 * because its absence is a case too. Nearly everything happens in other processes, so steps are
 * followed by a WaitFor on a visible effect before the next one starts.
 */
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QScreen>

#include "Platform/rtl/Settings.h"
#include "controls/vcl/uQzTrayIcon.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace vcl;
using enum TQzTrayIconBalloonType;

// Makes GetSystemTrayIcon public, since the tests need the Qt icon's geometry, tool tip and
// activated signal.
struct TOpenTrayIcon : TQzTrayIcon {
  using TQzTrayIcon::GetSystemTrayIcon;
};

// Runs in an X server and on a session bus of its own, with trayer as the notification area, dunst as the
// notification service (where a test starts it) and xdotool as the mouse.
struct TrayIcon : testing::Test {
  ~TrayIcon() override {
    // Only tests that called StartNotificationService have a process to end. Waiting for it
    // matters, because a later test may require that nobody owns the service's bus name.
    if (Service.state() == QProcess::NotRunning) return;
    Service.terminate();
    Service.waitForFinished();
  }

  static void SetUpTestSuite() {
    Trayer = new QProcess;
    Trayer->start("trayer", {"--edge", "bottom", "--height", "32"});
    // Without a notification area an icon has no place on the screen, so no test may start before
    // it is there.
    ASSERT_TRUE(WaitFor(QSystemTrayIcon::isSystemTrayAvailable));
  }
  static void TearDownTestSuite() {
    Trayer->terminate();
    Trayer->waitForFinished();
    delete Trayer;
  }

  void ShowIcon() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    Icon.SetIcon(TIcon(picture));
    // The panel is at the bottom edge, so a top below pixel 100 shows that the icon has been
    // placed in it.
    ASSERT_TRUE(WaitFor([&] { return Icon.GetSystemTrayIcon().geometry().top() > 100; }));
  }

  // The tray may still be moving the icon into place, in which case a click misses.
  bool ClickUntil(std::string_view clicks, const std::function<bool()>& done) {
    // The first click goes out after 100 ms and is repeated until the condition holds or WaitFor
    // gives up. The timer is local, so the clicking stops on return. Since several clicks may
    // arrive, a condition has to remain true after an extra one.
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
      // Read anew for each attempt, because the icon may have moved since the last.
      const QPoint at = Icon.GetSystemTrayIcon().geometry().center();
      EXPECT_EQ(RunCommand(Format("xdotool mousemove %d %d click %s", at.x(), at.y(), clicks)).Status, 0);
      again.start(2000);
    });
    again.start(100);
    return WaitFor(done);
  }

  static bool HasNotificationService() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(NotificationService);
  }

  void StartNotificationService() {
    Service.start("dunst", {"-config", QZ_TEST_DIR "/dunstrc"});
    ASSERT_TRUE(WaitFor(HasNotificationService));
  }

  // The balloon is dunst's window, so the picture is taken from the screen.
  static void SaveScreen(const std::string& name) {
    const auto [status, shell] =
        RunCommand("xdotool search --sync --onlyvisible --class dunst getwindowgeometry --shell");
    ASSERT_EQ(status, 0);
    std::map<std::string, int> geometry;
    for (const QString& line : QString::fromStdString(shell).split('\n', Qt::SkipEmptyParts)) {
      geometry[line.section('=', 0, 0).toStdString()] = line.section('=', 1).toInt();
    }
    if (const char* folder = getenv("QZ_SCREENSHOTS")) {
      QGuiApplication::primaryScreen()
          ->grabWindow(0, geometry["X"], geometry["Y"], geometry["WIDTH"], geometry["HEIGHT"])
          .save(QString("%1/%2.png").arg(folder, name.c_str()));
    }
  }

  static bool ClickBalloon() {
    // %1 is xdotool's own notation for the first window found; 20 10 is a position within that
    // window.
    return RunCommand("xdotool search --sync --onlyvisible --class dunst mousemove --window %1 20 10 click 1").Status ==
           0;
  }

  // The arguments of each Notify that dbus-monitor has seen so far, one line each.
  static std::vector<QStringList> NotifyCalls(QProcess& monitor) {
    // Output arrives in pieces, and a message may be cut in two. The text is therefore kept
    // between calls and parsed from the start each time.
    static QString seen;
    seen += QString::fromUtf8(monitor.readAllStandardOutput());
    std::vector<QStringList> calls;
    for (const QString& message : seen.split("method call ")) {
      if (!message.contains("member=Notify")) continue;
      QStringList lines = message.split('\n', Qt::SkipEmptyParts);
      // The first line is the rest of the message header; what remains are the arguments, so index
      // 0 is the application's name.
      lines.removeFirst();
      for (QString& line : lines) line = line.trimmed();
      calls.push_back(lines);
    }
    return calls;
  }

  static constexpr char NotificationService[] = "org.freedesktop.Notifications";
  static inline QProcess* Trayer = nullptr;
  QProcess Service;
  TOpenTrayIcon Icon;
};

TEST_F(TrayIcon, ShowsWhileItIsActiveAndHasAPicture) {
  // Only the part before the bar becomes the tool tip.
  Icon.SetIconHint("Shop|The long story");
  EXPECT_FALSE(Icon.GetIconVisible() || Icon.ShowBalloonTip(btInfo, "No", "icon"));
  ShowIcon();
  EXPECT_EQ(Icon.GetSystemTrayIcon().toolTip(), "Shop");
  Icon.RemoveIcon();
  EXPECT_FALSE(Icon.GetIconVisible());
  Icon.AddIcon();
  EXPECT_TRUE(Icon.GetIconVisible());
  // The component must notice a change made to its picture directly, without another SetIcon.
  Icon.GetIcon().SetImage({});
  EXPECT_FALSE(Icon.GetIconVisible());
}

TEST_F(TrayIcon, ADoubleClickRunsTheDefaultItemAndARightClickOpensTheMenu) {
  std::string last;
  TPopupMenu menu;
  menu.addAction("Other", [&] { last = "other"; });
  menu.setDefaultAction(menu.addAction("Open", [&] { last = "default"; }));
  Icon.SetPopupMenu(&menu);
  Icon.OnDblClick = [&](TObject*) { last = "event"; };
  ShowIcon();

  // Two clicks of button 1, one millisecond apart, which count as a double click.
  ASSERT_TRUE(ClickUntil("--repeat 2 --delay 1 1", [&] { return !last.empty(); }));
  // The default item goes before OnDblClick; the event gets its turn below, once that item is
  // disabled.
  EXPECT_EQ(last, "default");
  menu.defaultAction()->setEnabled(false);
  EXPECT_TRUE(ClickUntil("--repeat 2 --delay 1 1", [&] { return last == "event"; }));

  int rightClicks = 0;
  // With AutoPopup off a right click has no visible effect, so the activations are counted to know
  // that it arrived before the menu is checked.
  QObject::connect(&Icon.GetSystemTrayIcon(), &QSystemTrayIcon::activated,
                   [&](auto reason) { rightClicks += reason == QSystemTrayIcon::Context; });
  menu.SetAutoPopup(false);
  ASSERT_TRUE(ClickUntil("3", [&] { return rightClicks > 0; }));
  QApplication::processEvents();
  EXPECT_FALSE(menu.isVisible());
  menu.SetAutoPopup(true);
  EXPECT_TRUE(ClickUntil("3", [&] { return menu.isVisible(); }));
  EXPECT_EQ(menu.GetPopupComponent(), &Icon);
}

TEST_F(TrayIcon, ReportsHowTheServiceEndsEachBalloon) {
  std::string events;
  Icon.OnBalloonShow = [&](TObject*) { events += "show "; };
  Icon.OnBalloonHide = [&](TObject*) { events += "hide "; };
  Icon.OnBalloonClicked = [&](TObject*) { events += "click "; };
  Icon.OnBalloonClose = [&](TObject*) { events += "close "; };
  ShowIcon();
  ASSERT_FALSE(HasNotificationService());
  EXPECT_FALSE(Icon.ShowBalloonTip(btInfo, "Nobody", "shows this"));
  StartNotificationService();

  // Each row holds a title, what is done once the balloon shows, and the exact events expected.
  // The middle row does nothing, so there the service itself has to end the balloon.
  const std::tuple<const char*, std::function<void()>, const char*> endings[] = {
      {"Stays",
       [] {
         SaveScreen("tray-balloon");
         EXPECT_TRUE(ClickBalloon());
       },
       "show click "},
      {"Runs out", [] {}, "show close "},
      {"Stays", [&] { Icon.RemoveIcon(); }, "show hide "},
  };
  for (const auto& [title, end, expected] : endings) {
    events.clear();
    // Puts the icon back if an earlier ending removed it, so the rows do not depend on their
    // order.
    Icon.AddIcon();
    ASSERT_TRUE(Icon.ShowBalloonTip(btInfo, title, "Text"));
    EXPECT_TRUE(WaitFor([&] { return events == "show "; }));
    end();
    EXPECT_TRUE(WaitFor([&] { return events == expected; })) << events;
  }
}

TEST_F(TrayIcon, ANewBalloonReplacesTheOneThatShowsAndItsTextIsCutAndKeptFromMarkup) {
  std::string events;
  Icon.OnBalloonShow = [&](TObject*) { events += "show "; };
  Icon.OnBalloonHide = [&](TObject*) { events += "hide "; };
  Icon.OnBalloonClose = [&](TObject*) { events += "close "; };
  ShowIcon();
  StartNotificationService();
  QProcess monitor;
  monitor.start("dbus-monitor", {"interface='org.freedesktop.Notifications',member='Notify'"});
  // The first output shows that the monitor is running; a balloon shown earlier could be missed.
  ASSERT_TRUE(WaitFor([&] { return monitor.waitForReadyRead(10); }));

  ASSERT_TRUE(Icon.ShowBalloonTip(btInfo, "Stays", "Replaced"));
  ASSERT_TRUE(Icon.ShowBalloonTip(btWarning, std::string(70, 't'), "<b>" + std::string(300, 'x')));
  // The replaced balloon ends with a close, not a hide, and only after the new one has been
  // reported as shown.
  EXPECT_TRUE(WaitFor([&] { return events == "show show close "; })) << events;
  std::vector<QStringList> calls;
  ASSERT_TRUE(WaitFor([&] { return (calls = NotifyCalls(monitor)).size() == 2; }));
  // Application, replaced id, icon, title, text, actions, hints, time-out.
  EXPECT_EQ(calls[0].mid(0, 5), QStringList({R"(string "test-tray")", "uint32 0", R"(string "dialog-information")",
                                             R"(string "Stays")", R"(string "Replaced")"}));
  // The first call passed 0 for a new balloon; another number names the balloon to be replaced.
  EXPECT_NE(calls[1][1], "uint32 0");
  // The title is cut from 70 to 63 characters and the text from 303 to 255. The cut comes before
  // the escaping: "<b>" counts as 3, which leaves room for 252 of the 300 x's.
  EXPECT_EQ(calls[1].mid(2, 3),
            QStringList({R"(string "dialog-warning")", QString(R"(string "%1")").arg(QString(63, 't')),
                         QString(R"(string "&lt;b&gt;%1")").arg(QString(252, 'x'))}));
  // The hints take a varying number of lines, so the time-out is taken from the end. The value -1
  // leaves the duration to the service.
  EXPECT_EQ(calls[1].back(), "int32 -1");
  monitor.kill();
  monitor.waitForFinished();
}

TEST_F(TrayIcon, TheUsersSettingsCanForbidBalloons) {
  ShowIcon();
  StartNotificationService();
  // The two settings work in opposite ways: the first forbids balloons with 1, the second with 0,
  // and 1 - forbids gives the value that allows them.
  const std::tuple<const char*, const char*, int> cases[] = {{R"(Policies\Explorer)", "TaskbarNoNotification", 1},
                                                             {R"(Explorer\Advanced)", "EnableBalloonTips", 0}};
  for (const auto& [key, name, forbids] : cases) {
    // Fresh settings for each case, so that the first one's value cannot affect the second.
    const auto settings = MakeRef<TMemorySettings>();
    SetSystemSettings(settings);
    for (const int value : {forbids, 1 - forbids}) {
      settings->Write(TSettingsRoot::CurrentUser, Format(R"(Software\Microsoft\Windows\CurrentVersion\%s)", key), name,
                      value);
      EXPECT_EQ(Icon.ShowBalloonTip(btError, "Title", "Text"), value != forbids) << name;
    }
  }
  SetSystemSettings(nullptr);
}

}  // namespace
}  // namespace qz::test
