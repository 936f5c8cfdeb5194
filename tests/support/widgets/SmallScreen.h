#pragma once

#include "common/controls/UiHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <QWidget>

// A screen of 800 x 600 while the object lives: the room dialogs fit themselves into. On the offscreen
// platform of the tests the room is set so; on a real (or virtual X) screen, for pictures taken to look at,
// the screen is the one it is.
class SmallScreen {
public:
    SmallScreen() {
        if (Simulated()) {
            UiHelpers::SetScreenRoom(QSize(800, 600));
        }
    }
    ~SmallScreen() { UiHelpers::SetScreenRoom(QSize()); }
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;

    // The room a window has on the screen.
    QSize Room(const QWidget& window) const {
        return Simulated() ? QSize(800, 600) : window.screen()->availableGeometry().size();
    }

    // The room is set, not the screen's own: where the window lies on the screen does not tell.
    static bool Simulated() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }
};
