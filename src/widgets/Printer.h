// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/Graphics.h"
#include "core/PrintLayout.h"

class QPrinter;

// The printer of the run: the print dialogs show it and change it, and what the user chose there
// (printer, paper, margins, orientation, a file to print to) stays for the next print.
class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  QPrinter& Native() { return *printer_; }
  // The orientation the user chose in a dialog; Auto until they change the one a dialog shows.
  TPageOrientation Chosen() const { return chosen_; }

  // The picture the dialogs and Print are about: its size turns the page, its title names the
  // print job, and a file the printer writes to follows it (the same folder, the picture's name
  // with .pdf), so that one picture's print does not land on another's.
  void SetDocument(int32_t width, int32_t height, const std::string& title);
  // Before a dialog: the page turned as the picture would print.
  void DialogShows();
  // After the user confirmed a dialog: an orientation other than the one it showed is their choice.
  void DialogConfirmed();

  // Prints the picture (the document's) on one page, as PlacePictureOnPaper lays it out. Raises
  // Exception when the printer cannot start or the file cannot be written.
  void Print(const TBitmap& picture);

 private:
  std::unique_ptr<QPrinter> printer_;
  TPageOrientation chosen_ = TPageOrientation::Auto;
  TPageOrientation shown_ = TPageOrientation::Portrait;
  int32_t width_ = 0, height_ = 0;
};
