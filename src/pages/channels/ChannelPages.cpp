/*
 * Builds the list of both channel pages once, on the first call.
 */
#include "pages/channels/ChannelPages.h"

#include "pages/channels/AnaChanInfoFrm.h"
#include "pages/channels/DigiChanInfoFrm.h"

const PageList& ChannelPages() {
    static const PageList pages = {PageRow<CAnaChanInfoFrm>(), PageRow<CDigiChanInfoFrm>()};
    return pages;
}
