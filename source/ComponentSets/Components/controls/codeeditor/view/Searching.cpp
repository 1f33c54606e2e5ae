// The dialog and the message boxes round TQzCodeEdit's search.

#include <QCheckBox>
#include <QLineEdit>

#include "Platform/rtl/Text.h"
#include "Platform/ui/Strings.h"
#include "controls/codeeditor/fQzCodeEditSearchReplaceDlg.h"
#include "controls/codeeditor/uQzCodeEdit.h"
#include "controls/vcl/uQzBoxes.h"

namespace qz {
namespace {

using TDialog = TFrmCodeEditSearchReplaceDlg;

// Without prompting, the answer is yes. Cancel is offered only when replacing all, where it ends
// the series; No just skips one match.
int ConfirmReplacement(const TQzSearchReplaceOptions& options) {
  if (!options.PromptOnReplace) return IDYES;
  const std::string question = Format("Do you want to replace this occurrence of '%s'?", options.SearchString);
  return options.ReplaceAll ? vcl::QzMsgBoxYesNoCancel(question) : vcl::QzMsgBoxYesNo(question);
}

}  // namespace

void TQzCodeEdit::PrepareSearchDlg(bool replace) {
  // Created on first use and kept, so later calls find the same dialog. Scope and origin are set
  // anew each time.
  if (!FSearchDlg) FSearchDlg = new TDialog(this);
  FSearchDlg->SetDlgType(replace ? TFrmCodeEditSearchReplaceDlgType::replace
                                 : TFrmCodeEditSearchReplaceDlgType::search);

  int scope = TDialog::Global;
  int origin = TDialog::FromCursor;
  if (SelLength() > 0) {
    const std::string selected = GetSelected();
    // A selection over several lines becomes the area to search, from its start. Within one line,
    // text with a space also limits the scope, but a single word becomes the text to find.
    if (GetSelStart().Y != GetSelEnd().Y) {
      scope = TDialog::SelectedText;
      origin = TDialog::EntireScope;
    } else if (selected.empty() || selected.find(' ') != selected.npos) {
      scope = TDialog::SelectedText;
    } else {
      FSearchDlg->edtTextToFind()->setText(ToQString(selected));
    }
  }
  FSearchDlg->rgScope()->SetItemIndex(scope);
  FSearchDlg->rgOrigin()->SetItemIndex(origin);
}

void TQzCodeEdit::WMSearchReplaceDlg(bool replace) {
  PrepareSearchDlg(replace);
  // exec() runs an event loop in which the editor may be destroyed. `alive` is then null and must
  // be tested before any member is used.
  const QPointer alive(this);
  const int result = FSearchDlg->exec();
  if (!alive || result == QDialog::Rejected) return;

  const TDialog& dialog = *FSearchDlg;
  // Without a selection both ends are the caret.
  const auto [start, end] = GetSelectedRange().value_or(std::pair(GetCaret(), GetCaret()));
  FSearchOptions = {
      .SearchString = std::string(Trim(dialog.edtTextToFind()->text().toStdString())),
      .CaseSensitive = dialog.chkBxCaseSensitive()->isChecked(),
      .WholeWordsOnly = dialog.chkBxWholeWordsOnly()->isChecked(),
      .SearchForward = dialog.rgDirection()->GetItemIndex() == TDialog::Forward,
      .Origin = dialog.rgOrigin()->GetItemIndex() == TDialog::FromCursor ? SearchFromCursor : SearchEntireScope,
      .SelectedTextOnly = dialog.rgScope()->GetItemIndex() == TDialog::SelectedText,
      .StartLine = start.Y,
      .StartPos = start.X,
      .EndLine = end.Y,
      .EndPos = end.X,
      .Replace = replace,
      .ReplaceWith = dialog.edtReplaceWith->text().toStdString(),
      .PromptOnReplace = dialog.chkBxPromptOnReplace->isChecked(),
      .ReplaceAll = result == TDialog::ReplaceAllResult,
  };
  Post([this] { WMSearchReplace(); });
}

// Handles one match per call, using the options stored by WMSearchReplaceDlg. To replace all, it
// posts itself again after each match, until FindNext finds nothing or the user cancels.
void TQzCodeEdit::WMSearchReplace() {
  if (!FSearchDlg) return;
  if (!FindNext(*this, FSearchOptions)) {
    return vcl::QzMsgBoxInfo(Format("Search string '%s' not found.", FSearchOptions.SearchString));
  }
  if (!FSearchOptions.Replace) return;

  const QPointer alive(this);
  const int answer = ConfirmReplacement(FSearchOptions);
  // The editor may have gone while the question was open, so neither the options nor Post may be
  // used before this test.
  if (!alive) return;
  if (answer == IDYES) ReplaceMatch(*this, FSearchOptions);
  if (FSearchOptions.ReplaceAll && answer != IDCANCEL) Post([this] { WMSearchReplace(); });
}

}  // namespace qz
