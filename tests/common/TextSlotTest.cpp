// The one setter of text fields: a shorter text leaves nothing of the longer one behind, and the rest of the
// field takes the filler of its table, whatever the field held before (0xFF, or 0x00 in the zero-filled text
// tables).
#include "common/TextSlot.h"

#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A field of units code units holding text, its terminator and filler behind it.
std::vector<uint8_t> Field(size_t units, const QString& text, uint8_t filler) {
    std::vector<uint8_t> field(2 * units, filler);
    for (qsizetype i = 0; i < text.size(); ++i) {
        field[2 * static_cast<size_t>(i)] = static_cast<uint8_t>(text[i].unicode());
        field[2 * static_cast<size_t>(i) + 1] = static_cast<uint8_t>(text[i].unicode() >> 8);
    }
    if (static_cast<size_t>(text.size()) < units) {
        field[2 * static_cast<size_t>(text.size())] = 0;
        field[2 * static_cast<size_t>(text.size()) + 1] = 0;
    }
    return field;
}

} // namespace

TEST(TextSlotTest, AShorterTextClearsTheRestWithTheFillerOfItsTable) {
    struct Case {
        const char* what;
        std::vector<uint8_t> before;
        QString text;
        size_t maxChars;
        uint8_t filler;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {"erased behind the old text", Field(8, "List 1", 0xFF), "AB", 7, 0xFF, Field(8, "AB", 0xFF)},
        {"zero-filled behind the old text", Field(8, "Hello", 0x00), "Hi", 7, 0x00, Field(8, "Hi", 0x00)},
        {"the old text filled a zero-filled field", Field(4, "Full", 0x00), "A", 4, 0x00,
         Field(4, "A", 0x00)},
        {"the old text filled an erased field", Field(4, "Full", 0x00), "A", 4, 0xFF, Field(4, "A", 0xFF)},
        {"an erased field", std::vector<uint8_t>(8, 0xFF), "AB", 3, 0xFF, Field(4, "AB", 0xFF)},
        {"cut to the characters it may hold", Field(4, "", 0xFF), "ABCDEF", 3, 0xFF, Field(4, "ABC", 0xFF)},
        {"a text as long as the field has no terminator", Field(4, "", 0xFF), "ABCD", 4, 0xFF,
         Field(4, "ABCD", 0xFF)},
        {"an empty text", Field(6, "Name", 0xFF), "", 5, 0xFF, Field(6, "", 0xFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> field = c.before;
        WriteTextSlot(field.data(), field.size() / 2, c.text, c.maxChars, c.filler);
        EXPECT_EQ(field, c.after);
    }
}
