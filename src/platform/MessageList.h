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
// Damaged picture files
TOLVANE_MESSAGE(PictureEndsEarly, "The picture data ends early: the file is damaged or incomplete")
