// The voice-prompt table file and the group codes, byte by byte.
#include "link/VoiceClipTable.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

// Builds a small table from nine captions, turns it into bytes and back, and checks both
// directions against literal offsets and sizes, so a shifted field fails even where a round trip
// would still succeed. The same captions also serve the group code lookup, where a caption's
// position in the list is the code expected.
QStringList Captions() {
    QStringList captions;
    for (int i = 0; i < 9; ++i) {
        captions << QStringLiteral("Group %1").arg(QChar(u'A' + i));
    }
    return captions;
}

} // namespace

// The size is two lists of 9 records of 72 bytes, 1296 in all, plus 9 groups of 16 clips of 1158
// bytes: 1296 + 166752 = 168048.
TEST(VoiceClipTable, ASavedTableHasItsDocumentedLayout) {
    VoiceClipTable table = VoiceClipTable::New(Captions());
    // Copied before it is cleared: the record keeps its number 3 in list B, whose first byte is 9
    // * 72 = 648.
    table.listB[0] = table.listA[2];
    table.listA[2] = {};
    table.clips[0][15] = {QStringLiteral("/clips/16.wav"), QStringLiteral("32044"), QStringLiteral("OK")};
    const QByteArray file = table.ToBytes();
    ASSERT_EQ(file.size(), 168048);
    EXPECT_EQ(file.mid(0, 8), Utf16Bytes(QStringLiteral("1")) + QByteArray(6, '\0'));
    EXPECT_EQ(file.mid(8, 64), Utf16Bytes(QStringLiteral("Group A")) + QByteArray(50, '\0'));
    EXPECT_EQ(file.mid(2 * 72, 72), QByteArray(72, '\0')); // the picked record left list A
    EXPECT_EQ(file.mid(648, 2), Utf16Bytes(QStringLiteral("3")));
    EXPECT_EQ(file.mid(656, 14), Utf16Bytes(QStringLiteral("Group C")));
    // Clip 15 of group 0 starts at 1296 + 17370 = 18666.
    const int clip = 1296 + 15 * 1158;
    EXPECT_EQ(file.mid(clip, 26), Utf16Bytes(QStringLiteral("/clips/16.wav")));
    EXPECT_EQ(file.mid(clip + 1026, 10), Utf16Bytes(QStringLiteral("32044")));
    EXPECT_EQ(file.mid(clip + 1092, 4), Utf16Bytes(QStringLiteral("OK")));
    EXPECT_EQ(file.mid(1296 + 18528, 168048 - 1296 - 18528), QByteArray(168048 - 1296 - 18528, '\0'));
    const auto back = VoiceClipTable::FromBytes(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, table);
}

TEST(VoiceClipTable, OnlyATableOfTheExactSizeIsRead) {
    const QByteArray file = VoiceClipTable::New(Captions()).ToBytes();
    EXPECT_FALSE(VoiceClipTable::FromBytes(file.left(168047)));
    EXPECT_FALSE(VoiceClipTable::FromBytes(file + '\0'));
    EXPECT_FALSE(VoiceClipTable::FromBytes({}));
    EXPECT_TRUE(VoiceClipTable::FromBytes(file));
}

// Written texts give up their last UTF-16 unit to a terminator: 4 units hold 3 characters, 32 hold
// 31 and 513 hold 512.
TEST(VoiceClipTable, TextsAreBoundedByTheirFields) {
    VoiceClipTable table;
    table.listA[0] = {QStringLiteral("12345"), QString(40, u'c')};
    table.clips[8][0].path = QString(600, u'p');
    const QByteArray file = table.ToBytes();
    EXPECT_EQ(file.mid(0, 8), Utf16Bytes(QStringLiteral("123")) + QByteArray(2, '\0'));
    const auto back = VoiceClipTable::FromBytes(file);
    EXPECT_EQ(back->listA[0].number, QStringLiteral("123"));
    EXPECT_EQ(back->listA[0].caption, QString(31, u'c'));
    EXPECT_EQ(back->clips[8][0].path, QString(512, u'p'));
    // A file whose fields run full without a terminator is read only to the end of each field.
    QByteArray full(168048, 'a');
    // No unit is zero here, so each text takes its whole field, one character more than a written
    // one can have.
    const auto unterminated = VoiceClipTable::FromBytes(full);
    ASSERT_TRUE(unterminated);
    EXPECT_EQ(unterminated->listA[0].number.size(), 4);
    EXPECT_EQ(unterminated->listA[0].caption.size(), 32);
    EXPECT_EQ(unterminated->clips[0][0].path.size(), 513);
    EXPECT_EQ(unterminated->clips[0][0].status.size(), 33);
}

TEST(VoiceClipTable, GroupCodes) {
    EXPECT_EQ(VoiceGroupCode(QStringLiteral("Group A"), Captions()), 0);
    EXPECT_EQ(VoiceGroupCode(QStringLiteral("Group I"), Captions()), 8);
    EXPECT_EQ(VoiceGroupCode(QStringLiteral("Other"), Captions()), -1);
    EXPECT_EQ(VoiceGroupCode(QString(), Captions()), -1);
}
