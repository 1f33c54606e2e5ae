#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace qz::vcl {

enum class TCommonAnimation { FindComputer, CopyFile, CopyFiles, DeleteFile };

/// A short looping picture of work going on. It moves only while events are handled.
class TWaitAnimation : public QWidget {
 public:
  using QWidget::QWidget;

  TCommonAnimation GetKind() const { return FKind; }
  void SetKind(TCommonAnimation kind);
  bool GetActive() const { return FTimer.isActive(); }
  void SetActive(bool value);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TCommonAnimation FKind = TCommonAnimation::FindComputer;
  QBasicTimer FTimer;
  int FFrame = 0;
};

}  // namespace qz::vcl
