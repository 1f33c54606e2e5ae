#pragma once

#include <QDialog>

#include "Platform/ui/Control.h"
#include "controls/codeeditor/view/RadioGroup.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qz {

enum class TFrmCodeEditSearchReplaceDlgType { search, replace };

/// The editor's find and replace dialog. Each of its two pages keeps its own settings.
class TFrmCodeEditSearchReplaceDlg : public TControl<QDialog> {
 public:
  /// What `exec()` answers for Replace All, besides Accepted and Rejected.
  static constexpr int ReplaceAllResult = 14;
  /// The items of the radio groups.
  enum { Global, SelectedText };
  enum { Forward, Backward };
  enum { FromCursor, EntireScope };

  /// Opens over the owner when that is a widget.
  explicit TFrmCodeEditSearchReplaceDlg(TComponent* owner = nullptr);

  TFrmCodeEditSearchReplaceDlgType GetDlgType() const { return FDlgType; }
  void SetDlgType(TFrmCodeEditSearchReplaceDlgType value);

  /// The controls of the current page.
  QLineEdit* edtTextToFind() const { return Page().TextToFind; }
  QCheckBox* chkBxCaseSensitive() const { return Page().CaseSensitive; }
  QCheckBox* chkBxWholeWordsOnly() const { return Page().WholeWordsOnly; }
  TRadioGroup* rgScope() const { return Page().Scope; }
  TRadioGroup* rgDirection() const { return Page().Direction; }
  TRadioGroup* rgOrigin() const { return Page().Origin; }

  /// Only on the replace page.
  QLineEdit* const edtReplaceWith;
  QCheckBox* const chkBxPromptOnReplace;

  QPushButton* const btnOK;
  QPushButton* const btnReplaceAll;
  QPushButton* const btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct TPage {
    QWidget* Sheet;
    QLineEdit* TextToFind;
    QCheckBox* CaseSensitive;
    QCheckBox* WholeWordsOnly;
    TRadioGroup* Scope;
    TRadioGroup* Direction;
    TRadioGroup* Origin;
  };

  TPage MakePage(bool replaces);
  bool Replaces() const { return FDlgType == TFrmCodeEditSearchReplaceDlgType::replace; }
  const TPage& Page() const { return Replaces() ? FReplacePage : FFindPage; }

  TFrmCodeEditSearchReplaceDlgType FDlgType = TFrmCodeEditSearchReplaceDlgType::search;
  TPage FFindPage;
  TPage FReplacePage;
};

}  // namespace qz
