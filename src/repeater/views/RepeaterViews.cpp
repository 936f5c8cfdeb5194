/*
 * Turns a window type number into a newly allocated view; only the information view is handed the
 * link, only channel views receive param, and the caller must be ready for null.
 */
#include "repeater/views/RepeaterViews.h"

#include "repeater/views/ChannelListView.h"
#include "repeater/views/ChannelView.h"
#include "repeater/views/FanView.h"
#include "repeater/views/GeneralView.h"
#include "repeater/views/InfoView.h"
#include "repeater/views/NetworkView.h"

namespace RepeaterViews {

RepeaterView* Create(int type, int param, RepeaterLink* link, QWidget* parent) {
    switch (type) {
    case kInfo:
        return new InfoView(link, parent);
    case kChannelList:
        return new ChannelListView(parent);
    case kGeneral:
        return new GeneralView(parent);
    case kFan:
        return new FanView(parent);
    case kNetwork:
        return new NetworkView(parent);
    default:
        // Channel types share one class: type 9 passes 9 - 6 = 3 as the channel index.
        if (type >= kFirstChannel && type <= kLastChannel) {
            return new ChannelView(type - kFirstChannel, param, parent);
        }
        return nullptr;
    }
}

} // namespace RepeaterViews
