#pragma once
#include <QIcon>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

// Short-cuts as the form library encodes them: virtual-key code in the low byte, plus 0x2000 for
// Shift, 0x4000 for Ctrl and 0x8000 for Alt.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scSuper = 0x10000;  // the Windows (Super) key, for hot keys the user chose

class TMenuItem;
class TToolButton;

// A command with a caption, hint, image and short-cut, shown by the menu items and tool buttons
// linked to it. Each linked item keeps an enabled flag of its own.
class TAction {
 public:
  explicit TAction(std::string name) : Name(std::move(name)) {}
  const std::string Name;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  int ImageIndex() const { return imageIndex_; }
  TShortCut ShortCut() const { return shortCut_; }
  const QIcon& Icon() const { return icon_; }
  void SetImage(int index, const QIcon& icon);
  void SetShortCut(TShortCut shortCut);

  std::function<void()> OnExecute;
  // Runs the handler, guarded; an action without one does nothing.
  void Execute();

 private:
  friend class TMenuItem;
  friend class TToolButton;
  std::string caption_, hint_;
  int imageIndex_ = -1;
  TShortCut shortCut_ = 0;
  QIcon icon_;
  std::vector<TMenuItem*> menuItems_;
  std::vector<TToolButton*> toolButtons_;
};

// A menu item: a command, a submenu (when it holds a QMenu) or a separator.
class TMenuItem {
 public:
  // An item added to parent; with submenu set, the item opens that menu.
  TMenuItem(std::string name, QMenu* parent, QMenu* submenu = nullptr);
  const std::string Name;

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  std::string Hint() const;
  void SetHint(const std::string& hint);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Checked() const;
  void SetChecked(bool checked);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  // One more key that chooses the item (Ctrl+= beside Ctrl++); ShortCut() stays the first.
  void AddShortCut(TShortCut shortCut);
  void SetIcon(const QIcon& icon);
  // Takes caption, hint, image and short-cut from the action and runs it when chosen.
  void SetAction(TAction* action);
  TAction* Action() const { return action_; }

  std::function<void()> OnClick;
  // As if the user chose the item: runs its handler (guarded) only while it is enabled.
  void Click();

  QAction* Native() const { return qaction_; }
  QMenu* Submenu() const { return submenu_; }

 private:
  QAction* qaction_;
  QMenu* submenu_;
  TAction* action_ = nullptr;
  TShortCut shortCut_ = 0;
};

// A tool-bar button linked to an action: shows its image, its hint as the tool tip, runs it.
class TToolButton {
 public:
  TToolButton(std::string name, QToolButton* button);
  const std::string Name;

  bool Enabled() const;
  void SetEnabled(bool enabled);
  std::string Hint() const;
  void SetAction(TAction* action);
  TAction* Action() const { return action_; }
  void Click();
  QToolButton* Native() const { return button_; }

 private:
  friend class TAction;
  void Refresh();
  QToolButton* button_;
  TAction* action_ = nullptr;
};

// The Qt key sequence for a short-cut value.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);
