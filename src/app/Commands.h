// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's command table: one row for each item of its menus, in menu order. The menus,
// the tool bar, the short-cuts, which commands wait for a picture and the language keys of the
// commands are all made from it, so that an item is described in one place only.
#include <memory>
#include <optional>
#include <span>

#include "app/CaptureKinds.h"
#include "widgets/Actions.h"

class TForm1;

struct TCommand {
  enum class TKind { Item, Menu, Separator };
  // When the item (and its tool button) can be used: from the start, once there is a picture,
  // or only when its own handler says (Paste, with a picture on the clipboard).
  enum class TEnabled { Always, WithPicture, Off };
  enum class TCheck { None, Unchecked, Checked };

  // The name the language files key it by ("<name>->Caption", "<name>->Hint"): the action's
  // name for an item that shows an action, else the item's.
  const char* name;
  // The member that holds the item; the item's own name when it shows an action.
  std::unique_ptr<TMenuItem> TForm1::*item;
  const char* itemName = nullptr;  // nullptr: the same as name
  // The menu it is in; nullptr for the menu bar.
  std::unique_ptr<TMenuItem> TForm1::*parent = nullptr;
  TKind kind = TKind::Item;
  // The designed texts (English); a language file replaces them.
  const char* caption = nullptr;
  const char* hint = nullptr;
  TShortCut shortCut = 0;
  TShortCut alsoShortCut = 0;  // a second key for it, shown nowhere
  TEnabled enabled = TEnabled::Always;
  TCheck check = TCheck::None;
  // What choosing it runs; none is an inert command.
  void (TForm1::*handler)() = nullptr;
  // A capture's item: its handler and its short-cut (its hot key) come from the capture table.
  std::optional<TCaptureKind> capture = std::nullopt;
  // The action the item shows (its caption, hint, image and short-cut are the action's), with
  // its picture in the image list (-1: none).
  TAction TForm1::*action = nullptr;
  int image = -1;
  // Its tool-bar button, in menu order, with a gap before it when gapBefore names one.
  TToolButton* TForm1::*button = nullptr;
  const char* buttonName = nullptr;
  const char* gapBefore = nullptr;

  const char* ItemName() const { return itemName ? itemName : name; }
};

std::span<const TCommand> MainWindowCommands();
