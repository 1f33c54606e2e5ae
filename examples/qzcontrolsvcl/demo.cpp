// Every control in one window. `controls-demo picture.png` saves a screenshot and exits.

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPainter>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include "common/uQzLogger.h"
#include "controls/fmx/uQzControls.h"
#include "controls/vcl/fQzWaitDlg.h"
#include "controls/vcl/uQzBoxes.h"
#include "controls/vcl/uQzDescriptionImageList.h"
#include "controls/vcl/uQzFontComboBox.h"
#include "controls/vcl/uQzFormScaler.h"
#include "controls/vcl/uQzGraphics.h"
#include "controls/vcl/uQzLogViewer.h"
#include "controls/vcl/uQzTrayIcon.h"
#include "controls/vcl/uQzURLLabel.h"
#include "controls/webview/uQzWebBrowser.h"

using namespace qz;
using namespace qz::vcl;

namespace {

// The pole stands left of the centre and the cloth fills only the upper part, so a turn, a
// mirroring and a flip each give a visibly different picture.
QImage Flag() {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(QColor(0xE8F0FB));
  QPainter painter(&image);
  painter.fillRect(8, 4, 3, 25, Qt::darkGray);
  painter.fillRect(11, 4, 28, 13, QColor(0xD32F2F));
  return image;
}

QLabel* Picture(const QImage& image) {
  auto* label = new QLabel;
  label->setPixmap(QPixmap::fromImage(image));
  return label;
}

// The button starts without a parent. The form layout it is added to gives it one, and with that
// an owner.
QPushButton* Button(const char* text, std::function<void()> action) {
  auto* button = new QPushButton(text);
  QObject::connect(button, &QPushButton::clicked, Guard(std::move(action)));
  return button;
}

// The layout is installed on the group, so adding the content makes it a child of the group, which
// then deletes it.
QGroupBox* Group(const char* title, QWidget* content) {
  auto* group = new QGroupBox(title);
  (new QVBoxLayout(group))->addWidget(content);
  return group;
}

TQzTrayIcon* MakeTrayIcon(TForm& form) {
  auto* menu = new TPopupMenu(&form);
  menu->setDefaultAction(menu->addAction("Show", &form, &QWidget::showNormal));
  menu->addAction("Quit", &QApplication::quit);
  auto* tray = new TQzTrayIcon(&form);
  tray->SetPopupMenu(menu);
  tray->SetIconHint("qz controls");
  tray->SetIcon(*QzResizeImage(TBitmap(Flag()), 22, 22));
  return tray;
}

// Runs up to 100 steps of 40 ms, so about four seconds if nobody cancels. The flag is read only
// between steps: a cancel during step 30 still lets that step report its progress, and step 31
// does not start.
void RunJob(TForm& form) {
  TQzWaitDlg wait(&form);
  wait.SetProcessType(ptProcess);
  wait.SetMainTxt("Sorting the archive");
  wait.SetBtnCancelEnabled(true);
  wait.StartModal([](TQzWaitDlg& dialog, void*) {
    for (int step = 1; step <= 100 && !dialog.GetCanceled(); ++step) {
      QThread::msleep(40);
      dialog.SetSubTxt(Format("Folder %d", step));
      dialog.DoProgress(1);
    }
  });
  Logger().GetLogger("Jobs")->Info("The job reached %d%%", wait.GetProgress());
}

QWidget* MakeSmallControls(TForm& form) {
  auto* panel = new QWidget;
  auto* rows = new QFormLayout(panel);
  rows->addRow("Web link", new TQzURLLabel(&form));
  auto* mail = new TQzURLLabel(&form);
  mail->SetLinkType(ltMAILTO);
  mail->SetLabelType(ultLink);
  rows->addRow("Mail link", mail);
  auto* fonts = new TQzFontComboBox(&form);
  fonts->SetDisplayItemsInFontType(true);
  rows->addRow("Font", fonts);

  rows->addRow("Message box", Button("Ask for five seconds", [] {
                 Logger().GetLogger("Shop")->Info("The answer was %d", QzMsgBoxYesNo("Still there?", 5000));
               }));
  rows->addRow("Wait dialog", Button("Run a job", [&form] { RunJob(form); }));
  // The capture calls MakeTrayIcon while this row is being built, not on a click. The icon
  // therefore exists from the start, and each click uses the same one.
  rows->addRow("Tray icon", Button("Show a balloon", [tray = MakeTrayIcon(form)] {
                 if (tray->ShowBalloonTip(TQzTrayIconBalloonType::btInfo, "qz", "Hello from the tray")) return;
                 QzMsgBoxWarning("This desktop shows no balloons.");
               }));
  return panel;
}

QWidget* MakePictures(TForm& form) {
  auto* panel = new QWidget;
  auto* rows = new QFormLayout(panel);
  TBitmap flag(Flag()), changed;
  rows->addRow("As drawn", Picture(flag.GetImage()));
  TQzDescriptionImageList list;
  list.Add("Flag", *QzResizeImage(flag, 16, 16));
  rows->addRow("From an image list", Picture(list.GetImage(list.getImageIndex("flag"))));
  const std::pair<const char*, TQzRotateDirection> turns[] = {
      {"Clockwise", rdClockWise}, {"Mirrored", rdHorizontal}, {"Upside down", rdVertical}};
  for (const auto& [name, direction] : turns) {
    // Each pass starts from flag, not from the last result, so the turns do not add up. The bitmap
    // changed can be reused because Picture has already made a pixmap of it.
    QzRotateImage(flag, &changed, direction);
    rows->addRow(name, Picture(changed.GetImage()));
  }
  rows->addRow("JPEG at quality 5", Picture(QzCreateJpeg(flag, 5)->GetImage()));
  // This changes flag itself, so it has to stay below the rows that show the flag in colour.
  QzConvertBitmapTo8BitGrayscale(flag);
  rows->addRow("Gray", Picture(flag.GetImage()));

  auto* box = new fmx::TQzVertScrollBox(&form);
  box->setWidget(panel);
  return box;
}

QWidget* MakeLogViewer(TForm& form) {
  auto* tabs = new QTabWidget;
  auto* viewer = new TQzLogViewer(&form);
  viewer->SetViewerHost(tabs);
  viewer->SetOptions({oNewViewerPerCategory});

  TQzLogger* shop = Logger().GetLogger("Shop");
  shop->Info("The shop is open");
  {
    // The braces set the length of the section: order is destroyed at the closing one, so the
    // total and the warning fall within it and the error on order 1043 comes after it.
    const TQzLogSection order(shop, "Order 1042");
    const TValue total = 59.9;
    shop->Write(llDebug, "Total", &total);
    shop->Warn("Only 2 left in stock");
  }
  const EConvertError error("'soon' is not a valid date");
  const TValue attached = error;
  shop->Write(llError, "Order 1043", &attached);
  // RunJob writes its result to the logger of this same name.
  Logger().GetLogger("Jobs")->Info("No job has run yet");
  return tabs;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Declared after the application and so destroyed before it, as Qt requires of widgets.
  TForm form;
  new TQzFormScaler(&form);
  form.setWindowTitle("qz controls");
  form.resize(860, 540);

  auto* browser = new fmx::TQzWebBrowser(&form);
  auto* grid = new QGridLayout(&form);
  grid->addWidget(Group("Small controls and dialogs", MakeSmallControls(form)), 0, 0);
  grid->addWidget(Group("Images, in a scroll box", MakePictures(form)), 0, 1);
  grid->addWidget(Group("Log viewer", MakeLogViewer(form)), 1, 0);
  grid->addWidget(Group("Web browser", browser), 1, 1);
  // Equal stretch for both columns and both rows shares out the extra space evenly when the window
  // grows.
  for (const int half : {0, 1}) {
    grid->setColumnStretch(half, 1);
    grid->setRowStretch(half, 1);
  }
  form.show();

  browser->Initialize();
  browser->SetSource(
      "<body style='font-family: sans-serif; background: #fffbe6'>"
      "<h2>Order 1042</h2><p>This page is <b>editable</b>: click and type.</p>");
  browser->SetEditState(true);

  QTimer screenshot;
  // Looks at the page on each tick and saves the window only when the pixel at the page's centre
  // is 0xFFFFFBE6, which is the body's background #fffbe6 at full opacity. Until then the next
  // tick tries again. The two colours must be changed together, and the text must stay clear of
  // the centre, or the screenshot run does not end by itself.
  QObject::connect(&screenshot, &QTimer::timeout, [&] {
    const QImage page = browser->grab().toImage();
    const bool painted = page.pixel(page.rect().center()) == 0xFFFFFBE6;
    if (painted) QApplication::exit(form.grab().save(argv[1]) ? 0 : 1);
  });
  // Without an argument the timer stays off, so its handler, which reads argv[1], does not run and
  // the window stays open until the user quits.
  if (argc > 1) screenshot.start(100);
  return QApplication::exec();
}
