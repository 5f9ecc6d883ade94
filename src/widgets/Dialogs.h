#pragma once
#include <QStringList>
#include <cstddef>
#include <functional>
#include <string>

class QWidget;
class QFileDialog;
class QPrinter;
class TPrinter;

// Filters are kept as "description|pattern|description|pattern", patterns joined by ";". This is
// the one place that turns them into Qt's name filters.
QStringList FilterToNameFilters(const std::string& filter);

class TFileDialog;
// Tests answer dialogs through this hook instead of a modal window: it gets the dialog as Execute
// shows it, may change its file name, filter index and box text (calling TypeChanged() as a user's
// type change would), and returns true for OK, false for Cancel.
using TDialogDriver = std::function<bool(TFileDialog& dialog)>;
void SetFileDialogDriver(TDialogDriver driver);

// A picture file dialog (open or save) with a picture preview.
class TFileDialog {
 public:
  enum class Kind { Open, Save };
  explicit TFileDialog(Kind kind) : kind_(kind) {}
  Kind DialogKind() const { return kind_; }

  std::string FileName;
  std::string Filter;
  int FilterIndex = 1;  // 1-based, as the filter's pairs are counted
  std::function<void()> OnTypeChange;

  // Shows the dialog modally; true when the user confirmed a file.
  bool Execute(QWidget* parent);
  // While the dialog runs: the text of its file-name box.
  std::string FileNameText() const;
  void SetFileNameText(const std::string& text);
  // Runs OnTypeChange after the user picked another file type.
  void TypeChanged();
  bool Running() const { return running_; }

 private:
  Kind kind_;
  bool running_ = false;
  QFileDialog* native_ = nullptr;
  std::string boxText_;  // the box's text while a test driver answers
};

class TOpenPictureDialog : public TFileDialog {
 public:
  TOpenPictureDialog() : TFileDialog(Kind::Open) {}
};

class TSavePictureDialog : public TFileDialog {
 public:
  TSavePictureDialog() : TFileDialog(Kind::Save) {}
};

// The print dialog and the page set-up dialog, over the run's printer and its document. Before
// either shows, the page is turned for the picture; an orientation the user changes there is
// theirs from then on.
// Tests answer them through this hook instead: it gets which dialog ("print" or "setup") and the
// printer, may change the printer as the user would, and returns true for OK. A hook that only
// watches answers Cancel.
using TPrintDriver = std::function<bool(const char* which, QPrinter& printer)>;
using TPrintWatcher = std::function<void(const char* which)>;
void SetPrintDialogDriver(TPrintDriver driver);
void SetPrintDialogDriver(TPrintWatcher watcher);
void SetPrintDialogDriver(std::nullptr_t);

class TPrintDialog {
 public:
  // True when the user confirmed printing, on the printer as the dialog left it.
  bool Execute(QWidget* parent, TPrinter& printer);
};

class TPrinterSetupDialog {
 public:
  bool Execute(QWidget* parent, TPrinter& printer);
};

// True while any file or print dialog runs its own loop.
bool PlatformDialogOpen();
