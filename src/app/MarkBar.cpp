// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MarkBar.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "app/Icons.h"
#include "app/ToolBars.h"
#include "widgets/QtColor.h"

namespace {

// Builds the mark-up tool bar and keeps what it shows in step with the choices handed to it. A
// click travels outward only: an action's triggered signal calls OnTool, OnColor, OnWidth or
// OnFontSize, and the bar leaves the new state to a later Show from its owner. Show sets the check
// marks from code, which emits no triggered signal, so showing a choice never reports it back. The
// texts live in one map, seeded from the designed ones before the widgets exist; SetText changes
// an entry and ApplyTexts then writes the whole map onto the widgets.
const char* const kBarKey = "MarkBar->Caption";
const char* const kColorKey = "MarkColor->Hint";
const char* const kCustomKey = "MarkColorCustom->Caption";
const char* const kWidthKey = "MarkWidth->Hint";
const char* const kFontSizeKey = "MarkFontSize->Hint";

// The row's object name doubles as the stem of its text keys: a name "X" gives "X->Caption" here
// and "X->Hint" below. DesignedTexts and ApplyTexts both build keys this way, so each lookup finds
// its entry.
std::string CaptionKey(const char* name) {
  return std::string(name) + "->Caption";
}
std::string HintKey(const char* name) {
  return std::string(name) + "->Hint";
}

// Every text of the bar by its key, with its designed text, in reading order.
std::vector<std::pair<std::string, std::string>> DesignedTexts() {
  std::vector<std::pair<std::string, std::string>> texts = {{kBarKey, "Mark-up"}};
  for (const TMarkToolRow& row : MarkToolRows()) {
    texts.emplace_back(CaptionKey(row.name), row.caption);
    texts.emplace_back(HintKey(row.name), row.hint);
  }
  texts.emplace_back(kColorKey, "Color of new marks");
  for (const TMarkColorRow& row : MarkPalette())
    texts.emplace_back(CaptionKey(row.name), row.caption);
  texts.emplace_back(kCustomKey, "Custom Color ...");
  texts.emplace_back(kWidthKey, "Line width of new marks, in pixels");
  texts.emplace_back(kFontSizeKey, "Font size of new text, in pixels");
  return texts;
}

// A square of the colour with a grey edge, so that white shows on a light menu.
QIcon Swatch(TColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(0x4f, 0x5b, 0x69));
  painter.setBrush(QColorOf(color));
  painter.drawRect(1, 1, 13, 13);
  return QIcon(pixmap);
}

// The colour button's picture with a strip of the chosen colour along its foot.
QIcon WithColorStrip(const QIcon& picture, TColor color) {
  QIcon icon;
  for (int size : {16, 24, 32}) {
    QPixmap pixmap = picture.pixmap(size, size);
    QPainter painter(&pixmap);
    const int strip = size / 4;
    painter.setPen(QColor(0x4f, 0x5b, 0x69));
    painter.setBrush(QColorOf(color));
    painter.drawRect(0, size - strip, size - 1, strip - 1);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

// The order matters: texts_ is filled first because ApplyTexts reads it with at(), which throws on
// a missing key, and ApplyTexts and Show come last because they use the buttons and actions made
// in between. The bar starts disabled.
TMarkBar::TMarkBar(QMainWindow* window) {
  for (auto& [key, text] : DesignedTexts()) texts_[key] = text;
  bar_ = AddWindowToolBar(window, "MarkBar");
  AddTools(window);
  bar_->addSeparator();

  color_ = AddChoice("MarkColor", "mark-color");
  auto* colors = new QActionGroup(color_);
  for (const TMarkColorRow& row : MarkPalette()) {
    QAction* action = color_->menu()->addAction(Swatch(row.color), row.caption);
    action->setObjectName(row.name);
    action->setCheckable(true);
    colors->addAction(action);
    QObject::connect(action, &QAction::triggered, [this, color = row.color] {
      if (OnColor) OnColor(color);
    });
    // Kept in step with MarkPalette(): Show and ApplyTexts pair action i with row i.
    palette_.push_back(action);
  }
  color_->menu()->addSeparator();
  // Has no text until ApplyTexts gives it one. It stays outside the colour group, so choosing it
  // moves no check mark.
  custom_ = color_->menu()->addAction(QString());
  custom_->setObjectName("MarkColorCustom");
  QObject::connect(custom_, &QAction::triggered, [this] { ChooseCustomColor(); });
  PickColor = [this](TColor current, const std::string& title) -> std::optional<TColor> {
    const QColor chosen =
        QColorDialog::getColor(QColorOf(current), bar_->window(), QString::fromStdString(title));
    // A cancelled dialog returns an invalid colour, which becomes "nothing chosen".
    if (!chosen.isValid()) return std::nullopt;
    return TColorOf(chosen);
  };

  width_ = AddChoice("MarkWidth", "mark-width");
  AddNumbers(width_, MarkWidths(), true);
  fontSize_ = AddChoice("MarkFontSize", "mark-font-size");
  AddNumbers(fontSize_, MarkFontSizes(), false);

  ApplyTexts();
  Show(TTool::Select, TMarkStyle{});
  SetEnabled(false);
}

void TMarkBar::AddTools(QMainWindow* window) {
  tools_ = new QActionGroup(bar_);
  tools_->setExclusive(true);
  for (const TMarkToolRow& row : MarkToolRows()) {
    auto* action = new QAction(OwnIcon(row.picture), row.caption, bar_);
    action->setObjectName(row.name);
    action->setCheckable(true);
    action->setShortcut(QKeySequence(QChar(row.key)));
    // The keys work wherever the window has the keyboard, the bar shown or not; a pop-up menu
    // is a window of its own, so they rest while one is open.
    action->setShortcutContext(Qt::WindowShortcut);
    tools_->addAction(action);
    bar_->addAction(action);
    // The bar makes the button when the action is added, so it can be looked up only after that.
    bar_->widgetForAction(action)->setObjectName(QString(row.name) + "Button");
    // A shortcut works through the widgets its action belongs to. With the bar as the only one,
    // hiding it would silence the key.
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, [this, tool = row.tool] {
      if (OnTool) OnTool(tool);
    });
  }
}

QToolButton* TMarkBar::AddChoice(const char* name, const char* picture) {
  auto* button = new QToolButton(bar_);
  button->setObjectName(name);
  button->setIcon(OwnIcon(picture));
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // setMenu does not take ownership, so the menu is made a child of the button and goes with it.
  button->setMenu(new QMenu(button));
  bar_->addWidget(button);
  return button;
}

void TMarkBar::AddNumbers(QToolButton* button, std::span<const int> numbers, bool width) {
  auto* group = new QActionGroup(button);
  for (int number : numbers) {
    QAction* action = button->menu()->addAction(QString::number(number));
    action->setCheckable(true);
    action->setData(number);
    group->addAction(action);
    QObject::connect(action, &QAction::triggered, [this, number, width] {
      // The callback is picked and tested at the click, so it may be assigned after the bar is
      // built.
      const auto& report = width ? OnWidth : OnFontSize;
      if (report) report(number);
    });
  }
}

// Finds the action by the object name AddTools gave it; null when none matches. Show and
// ApplyTexts use the result unchecked, so each tool passed to them needs a row in MarkToolRows().
QAction* TMarkBar::ToolAction(TTool tool) const {
  for (QAction* action : tools_->actions())
    if (action->objectName() == MarkToolRow(tool).name) return action;
  return nullptr;
}

void TMarkBar::Show(TTool tool, const TMarkStyle& style) {
  ToolAction(tool)->setChecked(true);
  shownColor_ = style.Color;
  // Drawn from the plain picture each time, so an earlier strip never shows through.
  color_->setIcon(WithColorStrip(OwnIcon("mark-color"), style.Color));
  // A colour off the palette checks none of it.
  for (size_t i = 0; i < palette_.size(); ++i)
    palette_[i]->setChecked(MarkPalette()[i].color == style.Color);
  // A number that is not in the menu still appears on the button, with no item checked.
  for (auto [button, number] : {std::pair{width_, style.Width}, {fontSize_, style.FontSize}}) {
    button->setText(QString::number(number));
    for (QAction* action : button->menu()->actions())
      action->setChecked(action->data().toInt() == number);
  }
}

void TMarkBar::SetEnabled(bool enabled) {
  // The actions too: a disabled bar would not stop their keys.
  tools_->setEnabled(enabled);
  bar_->setEnabled(enabled);
}

void TMarkBar::ChooseCustomColor() {
  std::string title = texts_.at(kCustomKey);
  // The item's " ..." says a dialog follows; the dialog's own title goes without it.
  while (!title.empty() && (title.back() == '.' || title.back() == ' ')) title.pop_back();
  if (!PickColor) return;
  // The dialog starts at the colour last shown. Giving up reports nothing, and shownColor_ changes
  // only when Show is called.
  if (const std::optional<TColor> chosen = PickColor(shownColor_, title); chosen && OnColor)
    OnColor(*chosen);
}

// Taken from DesignedTexts rather than texts_, because the map sorts its keys and would lose the
// reading order. The list is built once, at the first call.
const std::vector<std::string>& TMarkBar::TextKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    for (const auto& [key, text] : DesignedTexts()) all.push_back(key);
    return all;
  }();
  return keys;
}

// An unknown key throws std::out_of_range before anything on the bar changes.
void TMarkBar::SetText(const std::string& key, const std::string& value) {
  texts_.at(key) = value;
  ApplyTexts();
}

void TMarkBar::ApplyTexts() {
  auto text = [this](const std::string& key) { return QString::fromStdString(texts_.at(key)); };
  bar_->setWindowTitle(text(kBarKey));
  // A tool's tip names it with its key, then says what it does.
  for (const TMarkToolRow& row : MarkToolRows()) {
    QAction* action = ToolAction(row.tool);
    action->setText(text(CaptionKey(row.name)));
    // The three texts go in with a single arg call, so a "%1" inside a translated caption is left
    // as it is.
    action->setToolTip(
        QStringLiteral("%1 (%2)\n%3")
            .arg(text(CaptionKey(row.name)), QChar(row.key), text(HintKey(row.name))));
  }
  color_->setToolTip(text(kColorKey));
  for (size_t i = 0; i < palette_.size(); ++i)
    palette_[i]->setText(text(CaptionKey(MarkPalette()[i].name)));
  custom_->setText(text(kCustomKey));
  width_->setToolTip(text(kWidthKey));
  fontSize_->setToolTip(text(kFontSizeKey));
}
