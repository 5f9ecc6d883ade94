// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark-up tool bar: a button for each tool (one checked; each tool's key chooses it anywhere in
// the window), and the colour, width and font size of new marks. It shows the choices it is given
// and reports the user's; the window hands them to its mark editor.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MarkTools.h"

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

class TMarkBar {
 public:
  // The bar goes into window's top tool-bar area, the tools' keys work in the whole window.
  explicit TMarkBar(QMainWindow* window);

  QToolBar* Bar() const { return bar_; }
  QAction* ToolAction(TTool tool) const;
  QToolButton* ColorButton() const { return color_; }
  QToolButton* WidthButton() const { return width_; }
  QToolButton* FontSizeButton() const { return fontSize_; }

  // Shows these as the chosen tool and style.
  void Show(TTool tool, const TMarkStyle& style);
  // The tools, their keys and the choices; off while there is no picture.
  void SetEnabled(bool enabled);

  // What the user chose.
  std::function<void(TTool)> OnTool;
  std::function<void(TColor)> OnColor;
  std::function<void(int)> OnWidth;
  std::function<void(int)> OnFontSize;
  // Asks for a colour beyond the palette, starting at current, under title; nullopt when given up.
  // The colour dialog unless replaced.
  std::function<std::optional<TColor>(TColor current, const std::string& title)> PickColor;

  // The bar's texts by their language-file keys, in reading order; their designed texts are the
  // rows' English ones.
  static const std::vector<std::string>& TextKeys();
  std::string Text(const std::string& key) const { return texts_.at(key); }
  void SetText(const std::string& key, const std::string& value);

 private:
  void AddTools(QMainWindow* window);
  QToolButton* AddChoice(const char* name, const char* picture);
  void AddNumbers(QToolButton* button, std::span<const int> numbers, bool width);
  void ChooseCustomColor();
  void ApplyTexts();

  QToolBar* bar_;
  QActionGroup* tools_;
  QToolButton *color_, *width_, *fontSize_;
  std::vector<QAction*> palette_;  // in the palette's order
  QAction* custom_;
  std::map<std::string, std::string> texts_;
  TColor shownColor_ = clRed;
};
