// PSTN and PABX numbers typed into the PDT contact grid: a phone number is kept whole as the contact's dial
// text whatever its digits look like, and never turns the contact into a group call.
#include "PdtPageTest.h"

#include "pages/pdt/PdtContactFrm.h"

#include <QComboBox>

namespace {

using C = CPdtContactFrm;

class PdtContactPhoneNumber : public GridPageTest<C, PdtEnv> {
protected:
    void ChooseCell(int row, int col, int item) {
        ClickCell(grid, row, col);
        auto* list = Ui::ById<QComboBox>(page, C::kCombo);
        ASSERT_TRUE(list->isVisible());
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
};

} // namespace

TEST_F(PdtContactPhoneNumber, APhoneNumberWithGroupLikeDigitsStaysThePhoneNumberOfItsContact) {
    const struct {
        const char* typed;
        int subType; // item of the sub-type list: 1 PSTN, 2 PABX
    } cases[] = {
        {"13890912345678", 1}, // digits 4-5 "90", 6-8 "912": the group range of an eight-digit number
        {"13890912", 1},       // eight digits, still a phone number
        {"02120950", 2},       // fleet 20, member 950 as a PABX extension
        {"0086102090012345678", 2},
        {"0", 1}, // zeros are no call ID but a dial text like any other
        {"000", 2},
    };
    env.ClearContacts();
    env.AddContact(1, 80020900, 1, 1);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        env.AddContact(i + 2, 32820200 + static_cast<uint32_t>(i), 0, i + 2);
    }
    Open();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.typed);
        const int row = i + 2;
        ChooseCell(row, C::kSubType, c.subType);
        ASSERT_EQ(env.Contact(row).number, 0xFFFFFFFFu);
        env.fixture.Prompts().Clear();
        TypeCell(row, C::kNumber, QString::fromLatin1(c.typed));
        EXPECT_TRUE(env.Messages().isEmpty());
        EXPECT_EQ(env.Contact(row).callType, 0); // still an individual call
        EXPECT_EQ(env.Contact(row).subType, c.subType);
        EXPECT_EQ(env.Contact(row).number, 0xFFFFFFFFu);
        EXPECT_STREQ(env.Contact(row).dialText, c.typed);
        EXPECT_EQ(Cell(row, C::kNumber), QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(row, C::kCallType), Lang(3805));
    }
}
