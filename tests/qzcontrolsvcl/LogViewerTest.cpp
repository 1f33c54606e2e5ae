/*
 * Checks the log viewers of both twins, which fill trees from the one global logger. Entries are
 * written through the logger, handed over by running posted events, and then compared as a short
 * text showing the nesting. Viewers alive at the same time receive the same entries, which lets
 * some tests compare the twins directly. The rest covers texts and pictures, menu and double
 * click, the choice of tree for an entry, and logging from several threads while viewers come and
 * go.
 */
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTabWidget>
#include <atomic>
#include <thread>

#include "Platform/rtl/Rtti.h"
#include "Platform/rtl/Text.h"
#include "Platform/ui/Strings.h"
#include "common/uQzLogger.h"
#include "controls/fmx/uQzLogViewer.h"
#include "controls/vcl/uQzLogViewer.h"
#include "support/UiTesting.h"

namespace qz::test {
namespace {

// Entries reach the trees through posted events, so without this call a check could run before
// they have arrived.
void Deliver() { QCoreApplication::sendPostedEvents(); }

// Each letter is an entry: upper case enters a section, and after a "/" it leaves one.
void Log(std::string_view script) {
  for (size_t i = 0; i < script.size(); ++i) {
    // The slash itself is skipped by moving to the letter after it. "aB/x" writes a, then B
    // entering a section, then x leaving it.
    const TQzLogIndent indent = script[i] == '/' ? (++i, liLeave) : script[i] < 'a' ? liEnter : liNone;
    Logger().Write(llInfo, script.substr(i, 1), nullptr, indent);
  }
  Deliver();
}

// Puts the children of a node in brackets after its message, level by level: B with the children c
// and d gives "B(cd)".
std::string Shape(const QTreeWidgetItem& parent) {
  std::string shape;
  for (int i = 0; i < parent.childCount(); ++i) {
    const auto& node = static_cast<TQzLogTreeNode&>(*parent.child(i));
    shape += node.GetNodeData()->LogMessage + (node.GetHasChildren() ? "(" + Shape(node) + ")" : "");
  }
  return shape;
}

std::string Shape(TQzCustomLogViewer& viewer) { return Shape(*viewer.GetLogTrees(0)->invisibleRootItem()); }

TEST(LogViewer, NestsAndTrimsAsEachTwinDoes) {
  // The VCL twin nests sections to any depth and counts all nodes against the limit; the FMX twin
  // nests one level and counts only the top one. For "aBcdef" with limit 3, VCL drops a, c and d,
  // leaving "B(ef)", while FMX has just a and B at the top and keeps everything. In "ABCde" VCL
  // exceeds the limit of 1, because sections still open are not removed. An entry whose section
  // stays empty disappears, as in "A/xb".
  const struct {
    const char* Script;
    int MaxItems;
    const char *Vcl, *Fmx;
  } cases[] = {
      {"aBcd/xe", 99, "aB(cd)xe", "aB(cd)xe"},
      {"A/xb", 99, "xb", "xb"},
      {"/xa/y", 99, "xay", "xay"},
      {"ABc/xd/y", 99, "A(B(c)xd)y", "A(Bc)xdy"},
      {"abc", 1, "c", "c"},
      {"Abc/xd", 3, "xd", "A(bc)xd"},
      {"aBcdef", 3, "B(ef)", "aB(cdef)"},
      {"ABCde", 1, "A(B(C(e)))", "A(BCde)"},
  };
  for (const auto& c : cases) {
    TForm form;
    vcl::TQzLogViewer vclViewer(&form);
    fmx::TQzLogViewer fmxViewer(&form);
    vclViewer.SetMaxItems(c.MaxItems);
    fmxViewer.SetMaxItems(c.MaxItems);
    Log(c.Script);
    EXPECT_EQ(Shape(vclViewer), c.Vcl) << c.Script;
    EXPECT_EQ(Shape(fmxViewer), c.Fmx) << c.Script;
  }
}

struct LogViewerOnForm : testing::Test {
  TQzLogTreeNode& Write(TQzLogLevel level, std::string_view message, const TValue& value = {}) {
    // An empty value is passed as null, which means an entry without a value and not one with an
    // empty value.
    Logger().GetLogger("Shop")->Write(level, message, value.IsEmpty() ? nullptr : &value);
    Deliver();
    // The entry just written is the last node. The reference holds only as long as the tree keeps
    // that node.
    return *Viewer.GetLogTrees(0)->GetLastNode();
  }

  TForm Form;
  vcl::TQzLogViewer Viewer{&Form};
  // Texts in the tree start with the number of the writing thread, which differs from run to run.
  const std::string Thread = Format("%d - ", QzGetCurrentThreadId());
};

TEST_F(LogViewerOnForm, WritesTheTextAndPictureOfAnEntry) {
  const auto text = [&](auto&&... entry) { return Write(llInfo, entry...).text(0).toStdString(); };
  EXPECT_EQ(text("Total", 12), Thread + "Total = 12");
  EXPECT_EQ(text("Bad", EConvertError("Bad")), Thread + "EConvertError = Bad");
  // A message of 80 characters leaves no room for the value, which is reduced to dots.
  EXPECT_EQ(text(std::string(80, 'x'), 1), Thread + std::string(80, 'x') + " = ..., ");
  EXPECT_EQ(Viewer.GetLogTrees(0)->GetName(), "Log");

  // The prefix marks a counter and is removed, and so is the letter outside ASCII. The data is
  // copied because it is used again after the next entry.
  const TLogNodeData counter = *Write(llInfo, "#counter::abcé").GetNodeData();
  EXPECT_TRUE(counter.IsCounter);
  EXPECT_EQ(counter.LogMessage, "abc");
  EXPECT_EQ(counter.LoggerName, "root.Shop");
  EXPECT_EQ(ToQString(counter.AppName), QCoreApplication::applicationFilePath());
  EXPECT_EQ(Write(llInfo, "Next").GetNodeData()->Index, counter.Index + 1);

  std::vector<int> pictures;
  for (const auto level : {llAll, llTrace, llDebug, llInfo, llWarn, llError, llFatal}) {
    pictures.push_back(Write(level, "Text").GetNodeData()->ImageIndex);
  }
  EXPECT_EQ(pictures, (std::vector{2, 15, 15, 4, 5, 6, 16}));
  // An entry without text gets no picture, whatever its level.
  EXPECT_TRUE(Write(llDebug, "").icon(0).isNull());
  EXPECT_EQ(Viewer.GetImages().GetCount(), 17);

  Viewer.SetShowTimeStamp(true);
  const TQzLogTreeNode& timed = Write(llInfo, "Timed");
  EXPECT_TRUE(timed.text(0).startsWith(ToQString(Thread)) && timed.text(0).endsWith(" - Timed"));
  // In this format "nn" means minutes, since "mm" would be the month.
  EXPECT_TRUE(timed.text(0).contains(ToQString(FormatDateTime(":nn:ss", timed.GetNodeData()->Timestamp))));
  ShowActive(Form);
  SaveScreenshot(Form, "log-viewer");
}

TEST_F(LogViewerOnForm, ADoubleClickCopiesAndShowsTheEntry) {
  ShowActive(Form);
  BoxAnswers boxes;
  // Returns the clipboard's text, because a double click copies the value if the entry has one and
  // the message otherwise.
  const auto doubleClick = [&](TQzLogTreeNode& node) {
    const QTreeWidget& tree = *node.treeWidget();
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(&node).center());
    return QApplication::clipboard()->text();
  };
  EXPECT_EQ(doubleClick(Write(llWarn, "Low")), "Low");
  EXPECT_EQ(doubleClick(Write(llFatal, "Stock", -1)), "-1");
  EXPECT_EQ(boxes.Texts, (std::vector<std::string>{"Low\r\n\r\nThe log message has been copied to the clipboard!",
                                                   "Stock\r\n\r\nThe log value has been copied to the clipboard!"}));
  EXPECT_EQ(boxes.Icons, (std::vector{QMessageBox::Warning, QMessageBox::Critical}));
}

TEST_F(LogViewerOnForm, TheMenuSavesAndClears) {
  fmx::TQzLogViewer twin(&Form);
  std::string selections;
  twin.OnChange = [&](TObject*, TQzLogTreeNode* node) { selections += node ? node->GetNodeData()->LogMessage : "-"; };
  Log("Ab");
  EXPECT_EQ(selections, "Ab");

  const ScratchFolder folder;
  twin.GetLogTrees(0)->SaveToFile(folder / "twin");
  // The FMX twin indents by two spaces when saving, the VCL one below by a tab.
  EXPECT_EQ(ReadFile(folder / "twin"), Thread + "A\r\n  " + Thread + "b\r\n");

  TQzLogTreeView& tree = *Viewer.GetLogTrees(0);
  tree.GetPopupMenu().actions().at(1)->trigger();
  // The dialog is a child of the tree and does not block, so the test can find it and type into
  // it. The name typed has no extension and gets ".log".
  auto* dialog = tree.findChild<QFileDialog*>();
  dialog->setDirectory(ToQString(folder.Path()));
  ShowActive(*dialog);
  QTest::keyClicks(QApplication::focusWidget(), "saved");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(ReadFile(folder / "saved.log"), Thread + "A\r\n\t" + Thread + "b\r\n");

  // The twin later shows "cd" without A and b, so clearing reaches it too. It also ends the
  // section that A had opened, as c stands at the top level.
  tree.GetPopupMenu().actions().at(0)->trigger();
  Log("c");
  Viewer.SetEnabled(false);
  Log("d");
  EXPECT_EQ(Shape(Viewer), "c");
  EXPECT_EQ(Shape(twin), "cd");
}

TEST_F(LogViewerOnForm, ReportsATreeThatHasNowhereToGo) {
  EXPECT_RAISES(Viewer.SetMaxItems(0), "EArgumentOutOfRangeException: MaxItems must be greater than or equal to 1!");
  EXPECT_RAISES(vcl::TQzLogViewer().LogTreeByName("Log"),
                "EInvalidOperation: Either the OnCreateViewerParent or the ViewerHost must be specfied!");
  ReportedErrors errors;
  // The first category can use the form itself. The letter below comes from another logger and
  // needs a second tree, for which there is no parent. That is reported and not raised in the code
  // that logs.
  Viewer.SetOptions({oNewViewerPerCategory});
  Write(llInfo, "First");
  Log("a");
  ASSERT_EQ(errors.Messages.size(), 1u);
  EXPECT_TRUE(errors.Messages[0].starts_with("Either the OnCreateViewerParent must be implemented"));
}

TEST_F(LogViewerOnForm, HandlersNameTheTreesAndGiveParentsThatClearDeletes) {
  std::vector<QPointer<QWidget>> parents;
  // An empty name is allowed, so b gets a tree of its own beside the one for a.
  Viewer.OnGetTabName = [](TObject*, PLogNodeData entry) { return entry->LogMessage == "a" ? "R&D (1)" : ""; };
  Viewer.OnGetViewerParent = [&](const std::string&) { return parents.emplace_back(new QWidget(&Form)).data(); };
  Log("aba");
  ASSERT_EQ(Viewer.GetCount(), 2);
  // The tree is found in any case, with dots for "&" and the blank and underscores for the
  // brackets.
  EXPECT_EQ(Viewer.LogTreeByName("r.d._1_"), Viewer.GetLogTrees(0));
  EXPECT_EQ(Shape(Viewer), "aa");
  // The tree goes with its parent, and the viewer has to drop it from its list: the tree of b
  // moves to index 0.
  delete parents[0].data();
  EXPECT_EQ(Shape(Viewer), "b");
  Viewer.Clear();
  EXPECT_TRUE(parents[1].isNull());
}

TEST(LogViewer, FourThreadsFillTheirTabsWithinMaxItems) {
  const std::unique_ptr<TForm> form(vcl::ShowLogViewer());
  auto& viewer = dynamic_cast<vcl::TQzLogViewer&>(*form->GetComponents().at(0));
  viewer.SetMaxItems(20);
  // Declared before the threads, which are joined when they are destroyed and use it until then.
  std::atomic<int> finished = 0;
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int n = 1; n <= 200; ++n) Logger().GetLogger("Work")->Info("%d", n);
      ++finished;
    });
  }
  ASSERT_TRUE(WaitFor([&] { return finished == 4; }));
  Deliver();

  const auto* tabs = form->findChild<QTabWidget*>();
  ASSERT_EQ(tabs->count(), 4);
  for (int i = 0; i < 4; ++i) {
    const TQzLogTreeView& tree = *viewer.GetLogTrees(i);
    // Each thread has a tab of its own, named after logger and thread. With a limit of 20, the 200
    // entries leave 181 to 200.
    EXPECT_EQ(tabs->tabText(i).toStdString(), Format("Work (%d)", tree.GetRootNode()->GetNodeData()->ThreadID));
    EXPECT_EQ(tree.GetRootNode()->text(0), "181");
    EXPECT_EQ(tree.GetLastNode()->text(0), "200");
  }
}

TEST(LogViewer, CanBeDestroyedWhileThreadsLog) {
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    // The threads stop only when the vector is destroyed at the end of the test, so they log
    // throughout all rounds and the final check.
    threads.emplace_back([](const std::stop_token& stop) {
      for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(1))) Logger().Info("Busy");
    });
  }
  for (int round = 0; round < 20; ++round) {
    TForm form;
    // The form owns the viewer and deletes it at the end of the round, in the middle of the
    // logging.
    auto* viewer = new fmx::TQzLogViewer(&form);
    viewer->SetMaxItems(5);
    // Waits for the first tree, so that the viewer has really received entries before it goes.
    ASSERT_TRUE(WaitFor([&] { return viewer->GetCount() == 1; }));
  }
  // With the last viewer gone nobody listens, so not even fatal entries are enabled, although the
  // threads are still writing.
  EXPECT_FALSE(Logger().IsEnabled(llFatal));
}

}  // namespace
}  // namespace qz::test
