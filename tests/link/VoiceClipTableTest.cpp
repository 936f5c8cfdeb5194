// The voice-prompt table file, the clip format check and the group image, byte by byte.
#include "link/VoiceClipTable.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

namespace {

QByteArray Utf16(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

QStringList Captions() {
    QStringList captions;
    for (int i = 0; i < 9; ++i) {
        captions << QStringLiteral("Group %1").arg(QChar(u'A' + i));
    }
    return captions;
}

} // namespace

TEST(VoiceClipTable, ASavedTableHasItsDocumentedLayout) {
    VoiceClipTable table = VoiceClipTable::New(Captions());
    table.listB[0] = table.listA[2];
    table.listA[2] = {};
    table.clips[0][15] = {QStringLiteral("/clips/16.wav"), QStringLiteral("32044"), QStringLiteral("OK")};
    const QByteArray file = table.ToBytes();
    ASSERT_EQ(file.size(), 168048);
    EXPECT_EQ(file.mid(0, 8), Utf16(QStringLiteral("1")) + QByteArray(6, '\0'));
    EXPECT_EQ(file.mid(8, 64), Utf16(QStringLiteral("Group A")) + QByteArray(50, '\0'));
    EXPECT_EQ(file.mid(2 * 72, 72), QByteArray(72, '\0')); // the picked record left list A
    EXPECT_EQ(file.mid(648, 2), Utf16(QStringLiteral("3")));
    EXPECT_EQ(file.mid(656, 14), Utf16(QStringLiteral("Group C")));
    const int clip = 1296 + 15 * 1158;
    EXPECT_EQ(file.mid(clip, 26), Utf16(QStringLiteral("/clips/16.wav")));
    EXPECT_EQ(file.mid(clip + 1026, 10), Utf16(QStringLiteral("32044")));
    EXPECT_EQ(file.mid(clip + 1092, 4), Utf16(QStringLiteral("OK")));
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

TEST(VoiceClipTable, TextsAreBoundedByTheirFields) {
    VoiceClipTable table;
    table.listA[0] = {QStringLiteral("12345"), QString(40, u'c')};
    table.clips[8][0].path = QString(600, u'p');
    const QByteArray file = table.ToBytes();
    EXPECT_EQ(file.mid(0, 8), Utf16(QStringLiteral("123")) + QByteArray(2, '\0'));
    const auto back = VoiceClipTable::FromBytes(file);
    EXPECT_EQ(back->listA[0].number, QStringLiteral("123"));
    EXPECT_EQ(back->listA[0].caption, QString(31, u'c'));
    EXPECT_EQ(back->clips[8][0].path, QString(512, u'p'));
    // A file whose fields run full without a terminator is read only to the end of each field.
    QByteArray full(168048, 'a');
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

// Clip files judged by their first kVoiceWavCheckBytes bytes, as the chooser and the write read them.
TEST(VoiceClipTable, AClipIsJudgedByItsWholeHeaderAndItsFirstSample) {
    using C = VoiceWavCheck;
    const QByteArray sample(2, 'x');
    QByteArray avi = Wav(sample);
    avi.replace(8, 4, "AVI ");
    const struct {
        const char* what;
        QByteArray start;
        C check;
    } cases[] = {
        {"8 kHz 16-bit mono with a sample", Wav(sample), C::Taken},
        {"73,536 Hz: 8,000 in the rate's low half", Wav(sample, 73536), C::OtherFormat},
        {"8,000 + 2^24 Hz", Wav(sample, 8000 + (1u << 24)), C::OtherFormat},
        {"16 kHz", Wav(sample, 16000), C::OtherFormat},
        {"8-bit", Wav(sample, 8000, 8), C::OtherFormat},
        {"AVI", avi, C::OtherFormat},
        {"a header cut short", Wav(sample).left(kVoiceWavHeaderBytes - 1), C::OtherFormat},
        {"nothing", QByteArray(), C::OtherFormat},
        {"a header alone", Wav(QByteArray()), C::NoSamples},
        {"half a sample after the header", Wav(QByteArray(1, 'x')), C::NoSamples},
        {"a header of another format alone", Wav(QByteArray(), 16000), C::OtherFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckVoiceWav(c.start.left(kVoiceWavCheckBytes)), c.check);
        EXPECT_EQ(IsVoiceWav(c.start.left(kVoiceWavCheckBytes)), c.check == C::Taken);
    }
}

TEST(VoiceClipTable, GroupImageTakesTheSamplesAfterTheHeader) {
    std::array<QByteArray, 16> files;
    files[0] = Wav(QByteArray(100000 - 44, 'x')); // 31,956 bytes used
    files[1] = Wav(QByteArray(20000, 'y'));       // 20,000, then 12,000 zeros
    files[2] = QByteArray(30, 'z');               // shorter than its header: silent
    files[3] = Wav(QByteArray());                 // header only: silent
    const QByteArray image = BuildVoiceGroupImage(files);
    ASSERT_EQ(image.size(), 512000);
    EXPECT_EQ(image.mid(0, 31956), QByteArray(31956, 'x'));
    EXPECT_EQ(image.mid(31956, 44), QByteArray(44, '\0'));
    EXPECT_EQ(image.mid(32000, 20000), QByteArray(20000, 'y'));
    EXPECT_EQ(image.mid(52000, 12000), QByteArray(12000, '\0'));
    EXPECT_EQ(image.mid(64000), QByteArray(512000 - 64000, '\0'));
}
