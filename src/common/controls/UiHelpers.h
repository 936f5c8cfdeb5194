#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

#include <functional>

class QLineEdit;
class QUrl;
class QWidget;

// Program-wide state and look of the user interface, kept beside the widget helpers of theUf.

// The screen's logical pixels per inch; grid twips convert to pixels with them. The main frame sets them when
// it is created; 96 until then.
extern int g_nPixelsPerInchX;
extern int g_nPixelsPerInchY;

namespace UiHelpers {

// The page background RGB(241, 241, 241); edit boxes a user can type into stay white.
inline constexpr QRgb kBackground = 0xFFF1F1F1;

// The user-interface font made from CUfAppUi::GetUiFontName and CUfAppUi::GetUiFontSize.
QFont UiFont();

// Gives a page or dialog the program's look: light grey background, white edit boxes; a disabled edit box
// (a value shown only) lies on the background, so that it does not look like one to type into.
void ApplyPageLook(QWidget* window);
// An edit that shows a value to read, not to type into: read-only and on the background, as a disabled edit
// box is; the first focus of a page or dialog passes it by.
void ShowReadOnly(QLineEdit* edit);

// Sizes a dialog to what it wants, within the room its screen leaves beside a desktop's panels and a window's
// frame; a dialog whose content scrolls then keeps its buttons on the screen however small the screen is.
void FitToScreen(QWidget* window, QSize want);
// Tests: the room FitToScreen fits into, as a screen of that size leaves it (an invalid size: the window's
// own screen again).
void SetScreenRoom(QSize room);

// Does once, ahead of the first page, the font and style work that page would otherwise wait for (the font
// database, the user-interface font, the first polish and paint of the controls). Changes no state a page
// reads; the program calls it when the main window is up and the event loop is idle.
void WarmUpPageLook();

// Opens a file or address with the desktop's viewer. Tests replace it to see what would be opened.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);
bool OpenUrl(const QUrl& url);

// twips <-> pixels with the screen's pixels per inch.
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

} // namespace UiHelpers
