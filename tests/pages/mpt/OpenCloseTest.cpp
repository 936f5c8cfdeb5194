// Every page of the MPT page list opens and closes on every model group, and on a trunking codeplug, without
// changing a byte.
#include "pages/mpt/MptPages.h"
#include "support/widgets/PageListChecks.h"

#include <cstring>
#include <utility>

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(MptPageList, MptPages());

// The conventional sub-types give the MPT areas no defaults of their own (they stay zero): the MPT pages
// still change no byte when opened and closed on the defaults of such a codeplug.
TEST(MptPagesOnConventionalDefaults, OpenAndCloseChangeNoByte) {
    for (const auto& start : {std::pair{"XR410", 2}, std::pair{"XR410", 4}, std::pair{"XM530", 4}}) {
        const char* model = start.first;
        const int subType = start.second;
        SCOPED_TRACE(subType);
        ExpectPagesOpenAndCloseUnchanged(MptPages(), {model, 1}, [&](PageEnv& env) {
            CodeplugModelScope::Set(QLatin1String(model), static_cast<uint8_t>(subType), subType, 1);
            std::memset(env.fixture.Bytes(), 0, CMachineData::Size()); // as the program's new image
            env.fixture.Image().SetDefaults();
            g_bDataModified = 0;
        });
    }
}
