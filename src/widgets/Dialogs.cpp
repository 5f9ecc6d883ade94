/*
 * Runs the picture file dialogs and the two printer dialogs, each either as a modal Qt window or
 * answered by an installed driver. TFileDialog::Execute takes its starting values from the public
 * fields and writes the user's choice back into them; while it runs, the file-name box is reached
 * through native_, or through boxText_ when a driver answers. Both printer dialogs share
 * RunPrinterDialog, which tells the printer before showing and after OK. A count of running
 * dialogs, kept by a scope object, lets the rest of the program ask whether one is open.
 */
#include "widgets/Dialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <vector>

#include "core/SysUtils.h"
#include "widgets/PreviewLabel.h"
#include "widgets/Printer.h"

namespace {

TDialogDriver fileDialogDriver;
TPrintDriver printDialogDriver;
// A count and not a flag, so that a dialog ending inside another does not report both as closed.
int dialogsOpen = 0;

struct DialogOpenScope {
  DialogOpenScope() { ++dialogsOpen; }
  ~DialogOpenScope() { --dialogsOpen; }
};

std::vector<std::string> SplitBars(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = filter.find('|', start);
    // At the last part bar is npos; the length is then larger than what remains, and substr stops
    // at the end of the string.
    parts.push_back(filter.substr(start, bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

// Shows a print dialog over the printer turned for the picture, or lets the test hook answer it.
template <class Dialog>
bool RunPrinterDialog(const char* which, QWidget* parent, TPrinter& printer) {
  DialogOpenScope scope;
  // Has to come before the dialog is built, which reads the page settings from the printer.
  printer.DialogShows();
  bool confirmed = false;
  if (printDialogDriver) {
    confirmed = printDialogDriver(which, printer.Native());
  } else {
    Dialog dialog(&printer.Native(), parent);
    confirmed = dialog.exec() == QDialog::Accepted;
  }
  if (confirmed) printer.DialogConfirmed();
  return confirmed;
}

}  // namespace

QStringList FilterToNameFilters(const std::string& filter) {
  QStringList result;
  std::vector<std::string> parts = SplitBars(filter);
  // Takes the parts in pairs, and a description left without a pattern is dropped.
  // "Bitmap|*.bmp;*.dib" becomes "Bitmap (*.bmp *.dib)".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // Qt reads the patterns from the last parentheses, separated by blanks; the description as the
    // user sees it stays whole in front.
    QString patterns = QString::fromStdString(parts[i + 1]);
    patterns.replace(';', ' ');
    result << QString::fromStdString(parts[i]) + " (" + patterns + ")";
  }
  return result;
}

void SetFileDialogDriver(TDialogDriver driver) {
  fileDialogDriver = std::move(driver);
}
void SetPrintDialogDriver(TPrintDriver driver) {
  printDialogDriver = std::move(driver);
}
void SetPrintDialogDriver(TPrintWatcher watcher) {
  // The watcher is wrapped as a driver that answers Cancel, so DialogConfirmed is not called for
  // it.
  printDialogDriver = [watcher = std::move(watcher)](const char* which, QPrinter&) {
    watcher(which);
    return false;
  };
}
void SetPrintDialogDriver(std::nullptr_t) {
  printDialogDriver = nullptr;
}
bool PlatformDialogOpen() {
  return dialogsOpen > 0;
}

bool TFileDialog::Execute(QWidget* parent) {
  DialogOpenScope scope;
  running_ = true;
  // Resets the state on every way out, exceptions included; native_ would otherwise keep pointing
  // at a dialog that lived on this stack frame.
  struct Done {
    TFileDialog* d;
    ~Done() { d->running_ = false, d->native_ = nullptr; }
  } done{this};

  QStringList filters = FilterToNameFilters(Filter);
  int index = FilterIndex;
  // An index outside the list falls back to the first filter: with three filters, 0 and 4 both
  // become 1.
  if (index < 1 || index > filters.size()) index = 1;

  if (fileDialogDriver) {
    boxText_ = ExtractFileName(FileName);
    FilterIndex = index;
    if (!fileDialogDriver(*this)) return false;
    return true;
  }

  QFileDialog dialog(parent);
  native_ = &dialog;
  // The preview and the file-name box are reached through the layout and child widgets of Qt's own
  // dialog, which a platform dialog does not have.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  // The dialog neither asks before replacing a file nor adds an extension by itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(kind_ == Kind::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(kind_ == Kind::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  if (!filters.isEmpty()) dialog.selectNameFilter(filters[index - 1]);
  if (!FileName.empty()) {
    QString name = QString::fromStdString(FileName);
    QFileInfo info(name);
    // A bare or relative name leaves the dialog in its default folder; only the file name is
    // filled in.
    if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  }

  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    // The picture files' own decoders, at a reduced size, off the user-interface thread: a
    // damaged, huge or odd file (a pipe) costs nothing but an empty preview.
    auto* preview = new TPreviewLabel(&dialog);
    // A new column at the right, from row 1 to the last: with four rows it spans three, leaving
    // the top row alone.
    grid->addWidget(preview, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPreviewLabel::ShowFile);
  }
  QObject::connect(&dialog, &QFileDialog::filterSelected, [&](const QString& selected) {
    // Set before TypeChanged, so that the handler already sees the new type; the second filter has
    // list position 1 and gives 2.
    FilterIndex = int(filters.indexOf(selected)) + 1;
    TypeChanged();
  });

  // On Cancel FileName stays as it was, but a type picked meanwhile remains in FilterIndex.
  if (dialog.exec() != QDialog::Accepted) return false;
  QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  FileName = files.first().toStdString();
  FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

std::string TFileDialog::FileNameText() const {
  if (native_) {
    // fileNameEdit is the object name Qt gives the box inside its dialog; if it is not found, the
    // text reads as empty.
    if (auto* edit = native_->findChild<QLineEdit*>("fileNameEdit"))
      return edit->text().toStdString();
    return {};
  }
  return boxText_;
}

void TFileDialog::SetFileNameText(const std::string& text) {
  // With a real dialog only the box changes; FileName follows when the user confirms.
  if (native_) {
    if (auto* edit = native_->findChild<QLineEdit*>("fileNameEdit"))
      edit->setText(QString::fromStdString(text));
    return;
  }
  boxText_ = text;
  // A test driver's confirmation takes the box's text as the chosen name.
  FileName = ExtractFilePath(FileName) + text;
}

void TFileDialog::TypeChanged() {
  if (OnTypeChange) OnTypeChange();
}

bool TPrintDialog::Execute(QWidget* parent, TPrinter& printer) {
  return RunPrinterDialog<QPrintDialog>("print", parent, printer);
}

// OK here only settles the printer's page; the result tells the caller that it was confirmed.
bool TPrinterSetupDialog::Execute(QWidget* parent, TPrinter& printer) {
  return RunPrinterDialog<QPageSetupDialog>("setup", parent, printer);
}
