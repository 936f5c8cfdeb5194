// The personality list of the analog channel dialog as the English interface shows it: the word and the
// personality's number stand apart.
#include "ChannelPageTest.h"

#include "codeplug/areas/Personalities.h"
#include "pages/channels/AnaChanEditDlg.h"
#include "support/CodeplugModelScope.h"

#include <QComboBox>

TEST(AnalogChannelPersonalityList, NamesEachPersonalityWithABlankBeforeItsNumber) {
    ChannelEnv env;
    CodeplugModelScope scope(QStringLiteral("XR410"), 4, 4);
    env.Image().At<PERSONALITY_INFO>(PERSONALITY_TABLE.Record(2))->inUse = 0;
    CAnaChanEditDlg dialog(1);
    dialog.show();
    PageFixture::ProcessEvents();
    auto* list = Ui::ById<QComboBox>(&dialog, CAnaChanEditDlg::kPersonality);
    ASSERT_NE(list, nullptr);
    const int index = list->findData(3);
    ASSERT_GE(index, 0);
    EXPECT_EQ(list->itemText(index), QStringLiteral("Personality 3"));
}
