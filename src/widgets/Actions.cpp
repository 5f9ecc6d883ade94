/*
 * Connects commands with the menu items and tool buttons that present them. SetAction registers an
 * item or button with a TAction and copies the action's current state; from then on the action's
 * setters push changes to everything registered. A click travels the other way, from the Qt signal
 * to Execute, which runs OnExecute through RunGuarded. The lists and signal handlers hold plain
 * pointers, so the objects must stay at their addresses for as long as either can be used.
 */
#include "widgets/Actions.h"

#include <utility>

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "core/HotKeyCombination.h"
#include "widgets/Application.h"

namespace {
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

// The low byte holds the key and separate flags hold the modifiers. For Ctrl+C the low byte is
// 0x43, which is also Qt::Key_C, and scCtrl adds Qt::CTRL. Zero gives an empty sequence, which
// removes a short-cut.
QKeySequence ShortCutToKeySequence(TShortCut shortCut) {
  if (shortCut == 0) return {};
  const int virtualKey = shortCut & 0xFF;
  int key = virtualKey;  // letters and digits share their codes with Qt's keys
  // Both sets of function keys are consecutive, so the distance from F1 carries over: F5 is four
  // past F1 in each.
  if (virtualKey >= int(vk::F1) && virtualKey <= int(vk::F24))
    key = Qt::Key_F1 + (virtualKey - int(vk::F1));
  static constexpr std::pair<unsigned, int> kNamed[] = {
      {vk::Print, Qt::Key_Print},   {vk::Pause, Qt::Key_Pause},
      {vk::Insert, Qt::Key_Insert}, {vk::Delete, Qt::Key_Delete},
      {vk::Home, Qt::Key_Home},     {vk::End, Qt::Key_End},
      {vk::PageUp, Qt::Key_PageUp}, {vk::PageDown, Qt::Key_PageDown},
      {vk::Space, Qt::Key_Space},   {vk::Left, Qt::Key_Left},
      {vk::Up, Qt::Key_Up},         {vk::Right, Qt::Key_Right},
      {vk::Down, Qt::Key_Down},     {vk::OemPlus, Qt::Key_Plus},
      {vk::OemMinus, Qt::Key_Minus}};
  // A code that is not in the table keeps its number, so a further key whose Qt code differs needs
  // an entry above.
  for (const auto& [code, qt] : kNamed)
    if (int(code) == virtualKey) key = qt;
  int mods = 0;
  if (shortCut & scShift) mods |= Qt::SHIFT;
  if (shortCut & scCtrl) mods |= Qt::CTRL;
  if (shortCut & scAlt) mods |= Qt::ALT;
  if (shortCut & scSuper) mods |= Qt::META;
  return QKeySequence(key | mods);
}

void TAction::SetCaption(const std::string& caption) {
  caption_ = caption;
  for (auto* item : menuItems_) item->SetCaption(caption);
}

// The new hint is stored before the loops because Refresh reads it back from the action.
void TAction::SetHint(const std::string& hint) {
  hint_ = hint;
  for (auto* item : menuItems_) item->SetHint(hint);
  for (auto* button : toolButtons_) button->Refresh();
}

void TAction::SetImage(int index, const QIcon& icon) {
  imageIndex_ = index;
  icon_ = icon;
  for (auto* item : menuItems_) item->SetIcon(icon);
  for (auto* button : toolButtons_) button->Refresh();
}

void TAction::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  for (auto* item : menuItems_) item->SetShortCut(shortCut);
}

void TAction::Execute() {
  if (OnExecute) RunGuarded(OnExecute);
}

// A submenu already has its own QAction, which is used here; otherwise a new one is created with
// the parent menu as its owner. Without a parent, the new action has no Qt owner.
TMenuItem::TMenuItem(std::string name, QMenu* parent, QMenu* submenu)
    : Name(std::move(name)), submenu_(submenu) {
  if (submenu) {
    qaction_ = submenu->menuAction();
    if (parent) parent->addMenu(submenu);
  } else {
    qaction_ = new QAction(parent);
    if (parent) parent->addAction(qaction_);
  }
  qaction_->setObjectName(Q(Name));
  // The target is looked up at each click, so an action may be assigned later. Once there is one,
  // OnClick is no longer used.
  QObject::connect(qaction_, &QAction::triggered, [this] {
    if (submenu_) return;
    if (action_)
      action_->Execute();
    else if (OnClick)
      RunGuarded(OnClick);
  });
}

std::string TMenuItem::Caption() const {
  return qaction_->text().toStdString();
}
void TMenuItem::SetCaption(const std::string& caption) {
  qaction_->setText(Q(caption));
  if (submenu_) submenu_->setTitle(Q(caption));
}
std::string TMenuItem::Hint() const {
  return qaction_->toolTip().toStdString();
}
void TMenuItem::SetHint(const std::string& hint) {
  qaction_->setToolTip(Q(hint));
}
bool TMenuItem::Enabled() const {
  return qaction_->isEnabled();
}
void TMenuItem::SetEnabled(bool enabled) {
  qaction_->setEnabled(enabled);
}
bool TMenuItem::Checked() const {
  return qaction_->isChecked();
}
void TMenuItem::SetChecked(bool checked) {
  // Qt ignores setChecked on an action that is not checkable, so this has to come first.
  qaction_->setCheckable(true);
  qaction_->setChecked(checked);
}
// Replaces the item's whole list of short-cuts, including those from AddShortCut. Extra ones must
// therefore be added after SetShortCut or SetAction.
void TMenuItem::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  qaction_->setShortcut(ShortCutToKeySequence(shortCut));
  // The window's menu bar owns the short-cut, so it works while any of the window's parts has
  // focus.
  qaction_->setShortcutContext(Qt::WindowShortcut);
}
void TMenuItem::AddShortCut(TShortCut shortCut) {
  qaction_->setShortcuts(qaction_->shortcuts() << ShortCutToKeySequence(shortCut));
}
void TMenuItem::SetIcon(const QIcon& icon) {
  qaction_->setIcon(icon);
}

// The action must not be null. Call this once per item, since registering appends to the action's
// list and nothing here takes an entry out.
void TMenuItem::SetAction(TAction* action) {
  action_ = action;
  action->menuItems_.push_back(this);
  SetCaption(action->Caption());
  SetHint(action->Hint());
  SetIcon(action->Icon());
  SetShortCut(action->ShortCut());
}

// Goes through the same signal as a user's click.
void TMenuItem::Click() {
  if (Enabled()) qaction_->trigger();
}

TToolButton::TToolButton(std::string name, QToolButton* button)
    : Name(std::move(name)), button_(button) {
  button_->setObjectName(Q(Name));
  button_->setAutoRaise(true);
  QObject::connect(button_, &QToolButton::clicked, [this] {
    if (action_) action_->Execute();
  });
}

bool TToolButton::Enabled() const {
  return button_->isEnabled();
}
void TToolButton::SetEnabled(bool enabled) {
  button_->setEnabled(enabled);
}
std::string TToolButton::Hint() const {
  return button_->toolTip().toStdString();
}

void TToolButton::SetAction(TAction* action) {
  action_ = action;
  action->toolButtons_.push_back(this);
  Refresh();
}

// Takes icon and hint from the action; before SetAction there is nothing to show.
void TToolButton::Refresh() {
  if (!action_) return;
  button_->setIcon(action_->Icon());
  button_->setToolTip(Q(action_->Hint()));
}

void TToolButton::Click() {
  if (Enabled()) button_->click();
}
