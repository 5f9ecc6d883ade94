#pragma once
#include <functional>
#include <string>

class QWidget;

// The application object's part that the program relies on: its title, which captions every
// message box, and the one guard that keeps a failing handler from ending the program.
class TApplication {
 public:
  std::string Title;
  QWidget* MainForm = nullptr;
};

extern TApplication* Application;

enum class TMessageKind { Information, Error, Question };

// Message boxes go through one hook so that tests can see them without a modal loop. The default
// shows a modal box with one OK button and Application->Title as its caption.
using TMessageBoxHook =
    std::function<void(TMessageKind kind, const std::string& caption, const std::string& text)>;
void SetMessageBoxHook(TMessageBoxHook hook);

// Questions go through a hook of their own, which gives the answer: true for Yes. Without one, a
// modal box asks with Yes and No, No the default.
using TQuestionHook = std::function<bool(const std::string& caption, const std::string& text)>;
void SetQuestionHook(TQuestionHook hook);

// Asks the question with the application's title; true when the user answers Yes.
bool AskYesNo(const std::string& text);

// A plain message box with an OK button and the application's title.
void ShowMessage(const std::string& text);
// A message box with an explicit caption.
void MessageBox(const std::string& text, const std::string& caption);
// The error box for a failure: the message, the application's title, an error icon.
void ShowErrorBox(const std::string& message);

// Runs one handler. A failure is shown in the error box and the program goes on: nothing escapes
// into Qt's event loop.
void RunGuarded(const std::function<void()>& handler);

// Gives up every modal box and dialog that is open (as Esc would), innermost first, so that the
// program can end while one is up: a box's own event loop would otherwise keep it alive.
void CloseModalWindows();

// Wraps a handler taking no arguments so that every call runs guarded.
inline std::function<void()> Guarded(std::function<void()> handler) {
  return [h = std::move(handler)] { RunGuarded(h); };
}
