// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small window that counts down the seconds before a delayed capture: the seconds left, and
// Cancel. It stays on top and takes the keyboard, so that Esc gives it up as Cancel does.
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

class TCountdown : public QWidget {
 public:
  explicit TCountdown(QWidget* parent);

  // Shows the window and counts seconds down, one a second: line is its text with "%1" for the
  // seconds left, cancel the button's caption. At zero, done runs with the window still shown
  // (whoever grabs the screen takes it off first); given up, it hides and cancelled runs.
  void Start(int seconds, std::string line, const std::string& cancel, std::function<void()> done,
             std::function<void()> cancelled);
  int SecondsLeft() const { return left_; }
  bool Running() const { return done_ != nullptr; }
  // As a click on Cancel.
  void Cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Closing the window by its frame gives the countdown up too.
  void closeEvent(QCloseEvent* event) override;

 private:
  void Tick();
  void ShowLeft();

  QLabel* label_;
  QPushButton* cancel_;
  QTimer* timer_;
  std::string line_;
  int left_ = 0;
  std::function<void()> done_;
  std::function<void()> cancelled_;
};
