#pragma once

// The ids of the main frame's commands that the tests choose from the menus or send to the frame.
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kExit = 57665;
inline constexpr int kCloseAll = 32778;
inline constexpr int kRead = 32775;
inline constexpr int kTestMode = 32777;
inline constexpr int kFirmwareDownload = 32895;
inline constexpr int kQuickTextCommand = 32919;
inline constexpr int kTuneData = 1420; // Program > Tune Data (offered with the adjust marker)
