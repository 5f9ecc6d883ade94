// SPDX-License-Identifier: GPL-3.0-or-later
// The mark-up bar's handlers: the user's choices go to the mark editor, and the bar shows the
// editor's.
#include <QAction>
#include <QToolBar>

#include "app/MainWindow.h"
#include "widgets/Application.h"

void TForm1::WireMarkBar() {
  // Each choice is shown back from the editor, which may take it in.
  auto chosen = [this](auto choose) {
    return [this, choose](auto value) {
      RunGuarded([&] {
        (MarkEditor.*choose)(value);
        ShowMarkChoices();
        // A new tool ends typing and lets go of the selected mark: the caret and handles go.
        ImageDraw->MarkStateChanged();
      });
    };
  };
  MarkBar->OnTool = chosen(&TMarkEditor::SetTool);
  MarkBar->OnColor = chosen(&TMarkEditor::SetColor);
  MarkBar->OnWidth = chosen(&TMarkEditor::SetWidth);
  MarkBar->OnFontSize = chosen(&TMarkEditor::SetFontSize);
  // The View item's check and the bar's own show-or-hide (the tool bars' context menu) follow
  // each other.
  QToolBar* bar = MarkBar->Bar();
  QObject::connect(MarkupToolBar->Native(), &QAction::toggled, bar, [bar](bool shown) {
    bar->setVisible(shown);
    bar->toggleViewAction()->setChecked(shown);
  });
  QObject::connect(bar->toggleViewAction(), &QAction::toggled, MarkupToolBar->Native(),
                   &QAction::setChecked);
}

void TForm1::ShowMarkChoices() {
  MarkBar->Show(MarkEditor.Tool(), MarkEditor.Style());
}
