/*
 * Binds the shared entry page to the short-cut fields of the key area, with nine entries and the
 * short-cut flag on, which the base class passes on when it builds the mode and type lists. A
 * row's position is the entry's index in the field arrays.
 */
#include "pages/general/KeySetShortCutFrm.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Globals.h"

namespace {

using K = KEY_SETTINGS_INFO;

// clang-format off
const std::vector<CKeySetEntryPage::Entry> kEntryTable = {
    {1967, 1507_txt, 1296, 1290, 1291, 1069, 1332, 1292, 1293, 1294, 1295},
    {1968, 1508_txt, 1303, 1297, 1300, 1070, 1006, 1302, 1304, 1298, 1299},
    {1969, 1509_txt, 1305, 1307, 1310, 1071, 1007, 1301, 1306, 1308, 1309},
    {1970, 1510_txt, 1312, 1314, 1317, 1072, 1008, 1311, 1313, 1315, 1316},
    {1971, 1511_txt, 1319, 1321, 1324, 1073, 1009, 1318, 1320, 1322, 1323},
    {1972, 1512_txt, 1326, 1328, 1331, 1074, 1010, 1325, 1327, 1329, 1330},
    {1973, 1513_txt, 1334, 1336, 1339, 1075, 1011, 1333, 1335, 1337, 1338},
    {1974, 1514_txt, 1341, 1343, 1346, 1076, 1012, 1340, 1342, 1344, 1345},
    {1975, 1515_txt, 1348, 1350, 1353, 1077, 1013, 1347, 1349, 1351, 1352},
};
// clang-format on

} // namespace

// The four fields must come in the order of Layout: mode, type, message, target. Message and
// target are both words, so swapping them would still compile.
CKeySetShortCutFrm::CKeySetShortCutFrm()
    : CKeySetEntryPage(1506_txt, 92052_txt, true, kEntryTable,
                       {VORL_FIELD(K, shortCutMode), VORL_FIELD(K, shortCutType),
                        VORL_FIELD(K, shortCutMessage), VORL_FIELD(K, shortCutTarget)}) {}
