// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the program shows in its boxes, one row each: the key in section "Messages" of the
// language files and the English text. "%1", "%2" ... stand for the arguments, in order.
// Included by MessageTexts.h with TOLVANE_MESSAGE defined; a new text is one row here and one
// line in each language file (a test checks both files against this list).
TOLVANE_MESSAGE(CannotOpenFile, "Cannot open file %1")
TOLVANE_MESSAGE(CannotOpenFileBecause, "Cannot open file %1: %2")
TOLVANE_MESSAGE(CannotCreateFile, "Cannot create file %1")
TOLVANE_MESSAGE(CannotCreateFileBecause, "Cannot create file %1: %2")
TOLVANE_MESSAGE(JpegError, "JPEG error #%1")
TOLVANE_MESSAGE(JpegErrorBecause, "JPEG error #%1: %2")
TOLVANE_MESSAGE(InvalidBitmap, "Bitmap image is not valid")
TOLVANE_MESSAGE(InvalidPng, "PNG image is not valid")
TOLVANE_MESSAGE(InvalidPngBecause, "PNG image is not valid (%1)")
TOLVANE_MESSAGE(InvalidGraphicFormat, "Invalid graphic format")
// Saving and opening files: why a file cannot be written or read, and the question before Save As
// replaces a file.
TOLVANE_MESSAGE(CannotCreateFileOthersLink,
                "Cannot create file %1: it is a link that another user put in a shared folder")
TOLVANE_MESSAGE(CannotCreateFileNotAFile, "Cannot create file %1: it is not a regular file")
TOLVANE_MESSAGE(CannotCreateUnknownType,
                "Cannot create file %1 (pictures can be saved only as JPEG (.jpg, .jpeg), bitmap "
                "(.bmp) or PNG (.png) files)")
TOLVANE_MESSAGE(CannotOpenFolder, "Cannot open file %1 (a folder, not a file)")
TOLVANE_MESSAGE(CannotOpenPipe, "Cannot open file %1 (a named pipe, not a file)")
TOLVANE_MESSAGE(CannotOpenDevice, "Cannot open file %1 (a device, not a file)")
TOLVANE_MESSAGE(CannotOpenSocket, "Cannot open file %1 (a socket, not a file)")
TOLVANE_MESSAGE(CannotOpenOther, "Cannot open file %1 (something else, not a file)")
TOLVANE_MESSAGE(CannotOpenUnknownType,
                "Cannot open file %1 (only JPEG, bitmap, PNG and icon files can be opened)")
TOLVANE_MESSAGE(ReplaceFileQuestion, "%1 already exists. Replace it?")
// Save Each Capture: its folder, and its name pattern.
TOLVANE_MESSAGE(CannotCreateFolder, "Cannot create folder %1: %2")
TOLVANE_MESSAGE(UnsafeFileName,
                "The name pattern \"%1\" makes no plain file name: a name must not be empty, hold "
                "\"/\" or a control character, start with \".\" or be longer than 255 bytes")
// The countdown of a delayed capture: its line ("%1" the seconds left) and its button.
TOLVANE_MESSAGE(CaptureCountdown, "Capture in %1 s")
TOLVANE_MESSAGE(CaptureCountdownCancel, "Cancel")
// Printing: a printer that does not start, a file that cannot be printed to.
TOLVANE_MESSAGE(PrinterCannotStart, "The printer %1 cannot start printing")
TOLVANE_MESSAGE(CannotPrintToFile, "Cannot print to file %1")
// Damaged picture files
TOLVANE_MESSAGE(PictureEndsEarly, "The picture data ends early: the file is damaged or incomplete")
// The settings file
TOLVANE_MESSAGE(SettingsFileTooLarge,
                "The settings file %1 is larger than 16 MB. It was not read, and the settings of "
                "this run will not be saved in it.")
// The recent captures: where the shown capture is kept, and the File > Recent Captures entries
// ("%1" their time, "%2" their size).
TOLVANE_MESSAGE(CaptureKeptIn, "Kept in %1")
TOLVANE_MESSAGE(RecentCaptureEntry, "%1   %2")
TOLVANE_MESSAGE(NoRecentCaptures, "No recent captures")
TOLVANE_MESSAGE(SizeKilobytes, "%1 KB")
TOLVANE_MESSAGE(SizeMegabytes, "%1 MB")
