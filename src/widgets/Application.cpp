/*
 * Shows the program's message boxes and yes-or-no questions, and catches what guarded handlers
 * throw. The message functions meet in Show, which passes the text to the installed hook or else
 * to a modal Qt box; AskYesNo has its own hook because it needs an answer back. RunGuarded reports
 * an exception through that same path, so a message hook sees failures as well.
 */
#include "widgets/Application.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <exception>
#include <new>

#include "core/Exceptions.h"

namespace {

TApplication theApplication;
TMessageBoxHook messageBoxHook;
TQuestionHook questionHook;

void DefaultBox(TMessageKind kind, const std::string& caption, const std::string& text) {
  QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void Show(TMessageKind kind, const std::string& caption, const std::string& text) {
  if (messageBoxHook)
    messageBoxHook(kind, caption, text);
  else
    DefaultBox(kind, caption, text);
}

}  // namespace

TApplication* Application = &theApplication;

void SetMessageBoxHook(TMessageBoxHook hook) {
  messageBoxHook = std::move(hook);
}

void SetQuestionHook(TQuestionHook hook) {
  questionHook = std::move(hook);
}

bool AskYesNo(const std::string& text) {
  if (questionHook) return questionHook(Application->Title, text);
  QMessageBox box(QMessageBox::Question, QString::fromStdString(Application->Title),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  // Enter pressed out of habit keeps what is there.
  box.setDefaultButton(QMessageBox::No);
  // Esc or the window's close button counts as No, so only a deliberate Yes gives true.
  return box.exec() == QMessageBox::Yes;
}

void ShowMessage(const std::string& text) {
  Show(TMessageKind::Information, Application->Title, text);
}

void MessageBox(const std::string& text, const std::string& caption) {
  Show(TMessageKind::Information, caption, text);
}

void ShowErrorBox(const std::string& message) {
  Show(TMessageKind::Error, Application->Title, message);
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its clause has to stand before that one; otherwise
    // the library's what() text would be shown.
    ShowErrorBox("Out of memory");
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  } catch (...) {
    ShowErrorBox("An unexpected error stopped the command");
  }
}

void CloseModalWindows() {
  // Each pass hides the innermost one; a window that refuses to go ends the loop.
  for (QWidget* modal = QApplication::activeModalWidget(); modal;) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    // With a question box over a dialog, the first pass ends the box and finds the dialog, the
    // second ends the dialog and finds null, which stops the loop.
    QWidget* next = QApplication::activeModalWidget();
    if (next == modal) break;
    modal = next;
  }
}
