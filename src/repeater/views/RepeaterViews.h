#pragma once

class QWidget;
class RepeaterLink;
class RepeaterView;

// The repeater's window types: 1 information, 2 general, 3 network, 4 fan, 5 channel list, 6..21 channel
// 0..15.
namespace RepeaterViews {

inline constexpr int kInfo = 1;
inline constexpr int kGeneral = 2;
inline constexpr int kNetwork = 3;
inline constexpr int kFan = 4;
inline constexpr int kChannelList = 5;
inline constexpr int kFirstChannel = 6;
inline constexpr int kLastChannel = 21;

// A new view of the type, null for a type without a view; param is the kind of a new channel's view. link
// serves the views that ask the repeater.
RepeaterView* Create(int type, int param, RepeaterLink* link, QWidget* parent = nullptr);

} // namespace RepeaterViews
