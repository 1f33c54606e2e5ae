#include <QApplication>
#include <QLabel>
#include <QProcess>

#include "Platform/rtl/Settings.h"
#include "controls/vcl/uQzTrayIcon.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

using namespace vcl;
using enum TQzTrayIconBalloonType;

struct TOpenTrayIcon : TQzTrayIcon {
  using TQzTrayIcon::GetSystemTrayIcon;
};

// Runs in an X server of its own, with trayer as the notification area and xdotool as the mouse.
struct TrayIcon : testing::Test {
  static void SetUpTestSuite() {
    Trayer = new QProcess;
    Trayer->start("trayer", {"--edge", "bottom", "--height", "32"});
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
    ASSERT_TRUE(WaitFor([&] { return Icon.GetSystemTrayIcon().geometry().top() > 100; }));
  }

  // The tray may still be moving the icon into place, in which case a click misses.
  bool ClickUntil(std::string_view clicks, const std::function<bool()>& done) {
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
      const QPoint at = Icon.GetSystemTrayIcon().geometry().center();
      EXPECT_EQ(RunCommand(Format("xdotool mousemove %d %d click %s", at.x(), at.y(), clicks)).Status, 0);
      again.start(2000);
    });
    again.start(100);
    return WaitFor(done);
  }

  static QWidget* Balloon() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->inherits("QBalloonTip") && window->isVisible()) return window;
    }
    return nullptr;
  }

  static inline QProcess* Trayer = nullptr;
  TOpenTrayIcon Icon;
};

TEST_F(TrayIcon, ShowsWhileItIsActiveAndHasAPicture) {
  Icon.SetIconHint("Shop|The long story");
  EXPECT_FALSE(Icon.GetIconVisible() || Icon.ShowBalloonTip(btInfo, "No", "icon"));
  ShowIcon();
  EXPECT_EQ(Icon.GetSystemTrayIcon().toolTip(), "Shop");
  Icon.RemoveIcon();
  EXPECT_FALSE(Icon.GetIconVisible());
  Icon.AddIcon();
  EXPECT_TRUE(Icon.GetIconVisible());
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

  ASSERT_TRUE(ClickUntil("--repeat 2 --delay 1 1", [&] { return !last.empty(); }));
  EXPECT_EQ(last, "default");
  menu.defaultAction()->setEnabled(false);
  EXPECT_TRUE(ClickUntil("--repeat 2 --delay 1 1", [&] { return last == "event"; }));
  EXPECT_TRUE(ClickUntil("3", [&] { return menu.isVisible(); }));
  EXPECT_EQ(menu.GetPopupComponent(), &Icon);
}

TEST_F(TrayIcon, ReportsHowEachBalloonEnds) {
  std::string events;
  Icon.OnBalloonShow = [&](TObject*) { events += "show "; };
  Icon.OnBalloonHide = [&](TObject*) { events += "hide "; };
  Icon.OnBalloonClicked = [&](TObject*) { events += "click "; };
  Icon.OnBalloonClose = [&](TObject*) { events += "close"; };
  ShowIcon();
  ASSERT_TRUE(Icon.ShowBalloonTip(btInfo, "Title", "Replaced"));
  ASSERT_TRUE(Icon.ShowBalloonTip(btWarning, "Title", std::string(300, 'x')));
  ASSERT_TRUE(Balloon());
  EXPECT_EQ(std::ranges::count(Balloon()->findChildren<QLabel*>(), QString(255, 'x'), &QLabel::text), 1);
  QTest::mousePress(Balloon(), Qt::LeftButton);
  ASSERT_TRUE(Icon.ShowBalloonTip(btNone, "Title", "Runs out"));
  EXPECT_TRUE(WaitFor([&] { return events.ends_with("close"); }));
  EXPECT_EQ(events, "show hide show click show close");
}

TEST_F(TrayIcon, TheUsersSettingsCanForbidBalloons) {
  ShowIcon();
  const std::tuple<const char*, const char*, int> cases[] = {{R"(Policies\Explorer)", "TaskbarNoNotification", 1},
                                                             {R"(Explorer\Advanced)", "EnableBalloonTips", 0}};
  for (const auto& [key, name, forbids] : cases) {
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
