// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Commands.h"

#include "app/MainWindow.h"
#include "core/HotKeyCombination.h"

namespace {

using F = TForm1;
using K = TCommand::TKind;
using E = TCommand::TEnabled;
using C = TCommand::TCheck;

// clang-format off
const TCommand kCommands[] = {
    {.name = "File1", .item = &F::File1, .kind = K::Menu, .caption = "&File"},
    {.name = "AOpen", .item = &F::Open, .itemName = "Open", .parent = &F::File1,
     .caption = "&Open ...", .hint = "Open Image", .shortCut = scCtrl | 'O',
     .handler = &F::AOpenExecute, .action = &F::AOpen, .image = 1, .button = &F::ToolButton2,
     .buttonName = "ToolButton2"},
    {.name = "ASave", .item = &F::Save, .itemName = "Save", .parent = &F::File1,
     .caption = "&Save", .hint = "Save Image", .shortCut = scCtrl | 'S', .enabled = E::WithPicture,
     .handler = &F::ASaveExecute, .action = &F::ASave, .image = 2, .button = &F::ToolButton3,
     .buttonName = "ToolButton3"},
    {.name = "ASaveAs", .item = &F::SaveAs, .itemName = "SaveAs", .parent = &F::File1,
     .caption = "Save &As ...", .hint = "Save Image with new name",
     .shortCut = scCtrl | scShift | 'S', .enabled = E::WithPicture, .handler = &F::ASaveAsExecute,
     .action = &F::ASaveAs, .image = 3, .button = &F::ToolButton4, .buttonName = "ToolButton4"},
    // Filled with the kept captures each time it opens (form/Recent.cpp).
    {.name = "MenuRecentCaptures", .item = &F::MenuRecentCaptures, .parent = &F::File1,
     .kind = K::Menu, .caption = "Recent &Captures"},
    {.name = "N2", .item = &F::N2, .parent = &F::File1, .kind = K::Separator},
    {.name = "APrint", .item = &F::Print, .itemName = "Print", .parent = &F::File1,
     .caption = "&Print ...", .hint = "Print Image", .shortCut = scCtrl | 'P',
     .enabled = E::WithPicture, .handler = &F::APrintExecute, .action = &F::APrint, .image = 4,
     .button = &F::ToolButton6, .buttonName = "ToolButton6", .gapBefore = "ToolButton5"},
    {.name = "APrintSetup", .item = &F::PrintSetup, .itemName = "PrintSetup", .parent = &F::File1,
     .caption = "P&rint Setup ...", .hint = "Printer SetUp", .handler = &F::APrintSetupExecute,
     .action = &F::APrintSetup},
    {.name = "N1", .item = &F::N1, .parent = &F::File1, .kind = K::Separator},
    {.name = "AExit", .item = &F::Exit, .itemName = "Exit", .parent = &F::File1,
     .caption = "E&xit", .hint = "Exit Program", .shortCut = scCtrl | 'Q',
     .handler = &F::AExitExecute, .action = &F::AExit, .image = 5, .button = &F::ToolButton7,
     .buttonName = "ToolButton7"},

    {.name = "Edit1", .item = &F::Edit1, .kind = K::Menu, .caption = "&Edit"},
    {.name = "AUndo", .item = &F::Undo, .itemName = "Undo", .parent = &F::Edit1,
     .caption = "Undo", .hint = "Undo", .shortCut = scCtrl | 'Z', .enabled = E::WithPicture,
     .handler = &F::AUndoExecute, .action = &F::AUndo, .image = 8},
    {.name = "N3", .item = &F::N3, .parent = &F::Edit1, .kind = K::Separator},
    {.name = "ACut", .item = &F::Cut, .itemName = "Cut", .parent = &F::Edit1, .caption = "Cut",
     .hint = "Cut", .shortCut = scCtrl | 'X', .enabled = E::Off, .handler = &F::ACutExecute,
     .action = &F::ACut, .image = 9},
    {.name = "ACopy", .item = &F::Copy, .itemName = "Copy", .parent = &F::Edit1,
     .caption = "Copy", .hint = "Copy", .shortCut = scCtrl | 'C', .enabled = E::WithPicture,
     .handler = &F::ACopyExecute, .action = &F::ACopy, .image = 10},
    {.name = "APaste", .item = &F::Paste, .itemName = "Paste", .parent = &F::Edit1,
     .caption = "Paste", .hint = "Paste", .shortCut = scCtrl | 'V', .enabled = E::Off,
     .handler = &F::APasteExecute, .action = &F::APaste, .image = 11},
    {.name = "MenuPasteAsNew", .item = &F::MenuPasteAsNew, .parent = &F::Edit1,
     .caption = "Paste as New Picture", .shortCut = scCtrl | scShift | 'V', .enabled = E::Off,
     .handler = &F::MenuPasteAsNewClick},
    {.name = "SelectAll", .item = &F::SelectAll, .parent = &F::Edit1, .caption = "Select All",
     .shortCut = scCtrl | 'A', .enabled = E::WithPicture, .handler = &F::SelectAllClick},

    // The captures, one row each; their handlers and short-cuts (the hot keys, preset or from the
    // settings file) come from the capture table.
    {.name = "Capture", .item = &F::Capture, .kind = K::Menu, .caption = "&Capture"},
    {.name = "MenuCaptureFullScreen", .item = &F::MenuCaptureFullScreen, .parent = &F::Capture,
     .caption = "Full Screen", .hint = "Capture Full Screen", .capture = TCaptureKind::FullScreen},
    {.name = "MenuCaptureActiveWindow", .item = &F::MenuCaptureActiveWindow, .parent = &F::Capture,
     .caption = "Active Window", .hint = "Capture Active Window",
     .capture = TCaptureKind::ActiveWindow},
    {.name = "MenuCaptureRegion", .item = &F::MenuCaptureRegion, .parent = &F::Capture,
     .caption = "Region", .hint = "Capture Region", .capture = TCaptureKind::Region},
    {.name = "MenuCaptureAllScreens", .item = &F::MenuCaptureAllScreens, .parent = &F::Capture,
     .caption = "All Screens", .hint = "Capture All Screens",
     .capture = TCaptureKind::AllScreens},
    {.name = "N5", .item = &F::N5, .parent = &F::Capture, .kind = K::Separator},
    // Choosing it turns its check over, which is all it does: captures look at the check, the
    // settings file keeps it.
    {.name = "MenuCopyEachCapture", .item = &F::MenuCopyEachCapture, .parent = &F::Capture,
     .caption = "Copy Each Capture", .check = C::Unchecked},
    // Likewise: each capture shown is written to a new file in the folder the settings name.
    {.name = "MenuSaveEachCapture", .item = &F::MenuSaveEachCapture, .parent = &F::Capture,
     .caption = "Save Each Capture", .check = C::Unchecked},
    // The wait before every capture, however it is asked for; one of them is checked.
    {.name = "MenuCaptureDelay", .item = &F::MenuCaptureDelay, .parent = &F::Capture,
     .kind = K::Menu, .caption = "Delay"},
    {.name = "MenuDelayNone", .item = &F::MenuDelayNone, .parent = &F::MenuCaptureDelay,
     .caption = "None", .check = C::Checked, .handler = &F::MenuDelayNoneClick},
    {.name = "MenuDelay1", .item = &F::MenuDelay1, .parent = &F::MenuCaptureDelay,
     .caption = "1 s", .check = C::Unchecked, .handler = &F::MenuDelay1Click},
    {.name = "MenuDelay3", .item = &F::MenuDelay3, .parent = &F::MenuCaptureDelay,
     .caption = "3 s", .check = C::Unchecked, .handler = &F::MenuDelay3Click},
    {.name = "MenuDelay5", .item = &F::MenuDelay5, .parent = &F::MenuCaptureDelay,
     .caption = "5 s", .check = C::Unchecked, .handler = &F::MenuDelay5Click},
    {.name = "MenuDelay10", .item = &F::MenuDelay10, .parent = &F::MenuCaptureDelay,
     .caption = "10 s", .check = C::Unchecked, .handler = &F::MenuDelay10Click},
    // The same: full-screen, all-screens and active-window captures look at it.
    {.name = "MenuIncludePointer", .item = &F::MenuIncludePointer, .parent = &F::Capture,
     .caption = "Include Pointer", .check = C::Unchecked},

    {.name = "Image", .item = &F::Image, .kind = K::Menu, .caption = "&Image",
     .enabled = E::WithPicture},
    {.name = "MenuResize", .item = &F::MenuResize, .parent = &F::Image, .caption = "Resize",
     .handler = &F::MenuResizeClick},
    // Enabled while there is a selection (SelectionChanged).
    {.name = "CropToSelection", .item = &F::CropToSelection, .parent = &F::Image,
     .caption = "Crop to Selection", .enabled = E::Off, .handler = &F::CropToSelectionClick},
    {.name = "N4", .item = &F::N4, .parent = &F::Image, .kind = K::Separator},
    {.name = "Rotate1", .item = &F::Rotate1, .parent = &F::Image, .kind = K::Menu,
     .caption = "Rotate"},
    {.name = "RotateHorisontally1", .item = &F::RotateHorisontally1, .parent = &F::Rotate1,
     .caption = "Rotate Horisontally ", .handler = &F::RotateHorisontally1Click},
    {.name = "RotateVertically1", .item = &F::RotateVertically1, .parent = &F::Rotate1,
     .caption = "Rotate Vertically", .handler = &F::RotateVertically1Click},
    {.name = "Rotate90CW1", .item = &F::Rotate90CW1, .parent = &F::Rotate1,
     .caption = "Rotate 90 CW", .handler = &F::Rotate90CW1Click},
    {.name = "Rotate90CCW1", .item = &F::Rotate90CCW1, .parent = &F::Rotate1,
     .caption = "Rotate 90 CCW", .handler = &F::Rotate90CCW1Click},
    {.name = "MirrorX1", .item = &F::MirrorX1, .parent = &F::Rotate1, .caption = "Mirror X",
     .handler = &F::MirrorX1Click},
    {.name = "MirrorY1", .item = &F::MirrorY1, .parent = &F::Rotate1, .caption = "Mirror Y",
     .handler = &F::MirrorY1Click},
    {.name = "MirrorXY1", .item = &F::MirrorXY1, .parent = &F::Rotate1, .caption = "Mirror XY",
     .handler = &F::MirrorXY1Click},
    {.name = "Color1", .item = &F::Color1, .parent = &F::Image, .kind = K::Menu,
     .caption = "Color"},
    {.name = "RemoveColor", .item = &F::RemoveColor, .parent = &F::Color1,
     .caption = "Remove Color", .handler = &F::RemoveColorClick},
    {.name = "BlackWhite", .item = &F::BlackWhite, .parent = &F::Color1,
     .caption = "Black and White", .handler = &F::BlackWhiteClick},
    {.name = "InvertColor", .item = &F::InvertColor, .parent = &F::Color1,
     .caption = "Invert Color", .handler = &F::InvertColorClick},
    {.name = "ExtraColor", .item = &F::ExtraColor, .parent = &F::Color1,
     .caption = "Extra Color", .handler = &F::ExtraColorClick},
    {.name = "RedMask", .item = &F::RedMask, .parent = &F::Color1, .caption = "Red Mask",
     .handler = &F::RedMaskClick},
    {.name = "GreenMask", .item = &F::GreenMask, .parent = &F::Color1, .caption = "Green Mask",
     .handler = &F::GreenMaskClick},
    {.name = "BlueMask", .item = &F::BlueMask, .parent = &F::Color1, .caption = "Blue Mask",
     .handler = &F::BlueMaskClick},
    {.name = "AddBrightness", .item = &F::AddBrightness, .parent = &F::Color1,
     .caption = "Add Brightness", .handler = &F::AddBrightnessClick},
    {.name = "AddDarkness", .item = &F::AddDarkness, .parent = &F::Color1,
     .caption = "Add Darkness", .handler = &F::AddDarknessClick},
    {.name = "Blur1", .item = &F::Blur1, .parent = &F::Image, .caption = "Blur",
     .handler = &F::Blur1Click},
    {.name = "Sharpen1", .item = &F::Sharpen1, .parent = &F::Image, .caption = "Sharpen",
     .handler = &F::Sharpen1Click},
    {.name = "Pixelize1", .item = &F::Pixelize1, .parent = &F::Image, .caption = "Pixelize",
     .handler = &F::Pixelize1Click},
    {.name = "AddNoise", .item = &F::AddNoise, .parent = &F::Image, .caption = "Add Noise",
     .handler = &F::AddNoiseClick},

    // The view's zoom: how large the picture shows, never the picture itself.
    {.name = "View1", .item = &F::View1, .kind = K::Menu, .caption = "&View"},
    {.name = "ZoomIn", .item = &F::ZoomIn, .parent = &F::View1, .caption = "Zoom In",
     .shortCut = scCtrl | vk::OemPlus, .alsoShortCut = scCtrl | '=', .enabled = E::WithPicture,
     .handler = &F::ZoomInClick},
    {.name = "ZoomOut", .item = &F::ZoomOut, .parent = &F::View1, .caption = "Zoom Out",
     .shortCut = scCtrl | vk::OemMinus, .enabled = E::WithPicture, .handler = &F::ZoomOutClick},
    {.name = "ActualSize", .item = &F::ActualSize, .parent = &F::View1, .caption = "Actual Size",
     .shortCut = scCtrl | '0', .enabled = E::WithPicture, .handler = &F::ActualSizeClick},
    {.name = "N6", .item = &F::N6, .parent = &F::View1, .kind = K::Separator},
    // Its check says whether the view keeps the picture fitted, through resizes and new pictures.
    {.name = "FitWindow", .item = &F::FitWindow, .parent = &F::View1, .caption = "Fit Window",
     .check = C::Unchecked, .handler = &F::FitWindowClick},
    // Choosing it turns its check over; the mark-up bar shows as the check says.
    {.name = "MarkupToolBar", .item = &F::MarkupToolBar, .parent = &F::View1,
     .caption = "Mark-up Tool Bar", .check = C::Checked},

    {.name = "Help1", .item = &F::Help1, .kind = K::Menu, .caption = "&Help"},
    // Contents has no handler: the command is inert.
    {.name = "AContents", .item = &F::Contents, .itemName = "Contents", .parent = &F::Help1,
     .caption = "&Contents", .hint = "Read Help", .enabled = E::WithPicture,
     .action = &F::AContents, .image = 6, .button = &F::ToolButton8, .buttonName = "ToolButton8",
     .gapBefore = "ToolButton1"},
    {.name = "AAbout", .item = &F::About1, .itemName = "About1", .parent = &F::Help1,
     .caption = "About", .hint = "About Program", .handler = &F::AAboutExecute,
     .action = &F::AAbout, .image = 7, .button = &F::ToolButton9, .buttonName = "ToolButton9"},
    {.name = "Language", .item = &F::Language, .parent = &F::Help1, .kind = K::Menu,
     .caption = "Language"},
    {.name = "MLangEnglish", .item = &F::MLangEnglish, .parent = &F::Language,
     .caption = "English", .check = C::Checked, .handler = &F::MLangEnglishClick},
    {.name = "MLangRussian", .item = &F::MLangRussian, .parent = &F::Language,
     .caption = "Russian", .check = C::Unchecked, .handler = &F::MLangRussianClick},
};
// clang-format on

}  // namespace

// Hands out a view of the static table, so the span and references to its rows stay valid for as
// long as the program runs. Row order is a rule, not just a matter of looks: BuildCommands makes
// the items in one pass and asks the parent's item for its Submenu() at once, so a menu's row must
// come before the rows inside it. MenuDelay1, for example, needs MenuCaptureDelay made before it,
// which in turn needs Capture. BuildToolBar walks the same rows for the buttons,
// EnableImageCommands picks out the WithPicture ones, and the window's destructor deletes the
// buttons through them.
std::span<const TCommand> MainWindowCommands() {
  // The span takes its length from the array, so a new row needs no count changed, but the loops
  // that read it expect certain fields to agree. A row with a button needs an action too, since
  // BuildToolBar binds the button to it. An action's own Name must equal the row's name, or
  // BuildCommands throws std::logic_error. An image must lie within the 12 entries of the image
  // list, 0 to 11, with -1 for none. alsoShortCut is read only for rows without an action, as with
  // ZoomIn, which answers to both Ctrl with OemPlus and Ctrl with '='.
  return kCommands;
}
