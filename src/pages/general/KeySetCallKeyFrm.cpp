/*
 * Binds the shared entry page to the one-touch fields of the key area. The table gives six entries
 * with their control and text numbers, and the constructor passes it with the short-cut flag off,
 * so that the base class does the loading, list building and saving. An entry's position in the
 * table is its index in the four field arrays, so reordering rows would attach controls to other
 * keys' bytes.
 */
#include "pages/general/KeySetCallKeyFrm.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Globals.h"

namespace {

using K = KEY_SETTINGS_INFO;

// clang-format off
const std::vector<CKeySetEntryPage::Entry> kEntries = {
    {2004, 1464_txt, 1296, 1290, 1291, 1069, 1332, 1292, 1293, 1294, 1295},
    {2005, 1465_txt, 1303, 1297, 1300, 1070, 1006, 1302, 1304, 1298, 1299},
    {2006, 1466_txt, 1305, 1307, 1310, 1071, 1007, 1301, 1306, 1308, 1309},
    {2007, 1467_txt, 1312, 1314, 1317, 1072, 1008, 1311, 1313, 1315, 1316},
    {2008, 1468_txt, 1319, 1321, 1324, 1073, 1009, 1318, 1320, 1322, 1323},
    {2009, 1469_txt, 1326, 1328, 1331, 1074, 1010, 1325, 1327, 1329, 1330},
};
// clang-format on

} // namespace

CKeySetCallKeyFrm::CKeySetCallKeyFrm()
    : CKeySetEntryPage(1501_txt, 92019_txt, false, kEntries,
                       {VORL_FIELD(K, oneTouchMode), VORL_FIELD(K, oneTouchType),
                        VORL_FIELD(K, oneTouchMessage), VORL_FIELD(K, oneTouchTarget)}) {}
