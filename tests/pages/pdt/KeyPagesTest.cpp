// The PDT key pages: the defaults shown, the function list without code 18, the long-press time in steps of
// 100 ms with its wrap, unknown codes, the bytes of the keys a page does not edit, and the radio picture
// decoded once from the program folder.
#include "common/controls/RadioPicture.h"
#include "pages/pdt/PdtBaseKeyFrm.h"
#include "pages/pdt/PdtBaseMobileKeyFrm.h"

#include "PdtPageEnv.h"
#include "PdtPageTest.h"
#include "codeplug/areas/PdtPanelRecords.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using P = CPdtKeyPage;

// The reference points into the codeplug image itself, so a test can seed a field before it opens
// the page and read the stored byte after CloseAll.
PDT_KEY_INFO& Keys(PageEnv& env) {
    return *env.fixture.Image().At<PDT_KEY_INFO>(PDT_KEY_SETTINGS.offset);
}

// No selection is caught by the index and reported as -1, since the data of a missing item would
// convert to 0 and look like code 0. The code is taken from the item data because row and code
// differ from row 18 on.
int Code(QWidget* page, int combo) {
    auto* c = W<QComboBox>(page, combo);
    return c->currentIndex() < 0 ? -1 : c->currentData().toInt();
}

// Chooses the function of a code in a list.
void ChooseCode(QWidget* page, int combo, int code) {
    const int item = W<QComboBox>(page, combo)->findData(code);
    // A failed assertion leaves just this helper. The calling test runs on with its list
    // unchanged, so its later checks fail as well.
    ASSERT_GE(item, 0) << code;
    Choose(page, combo, item);
}

// A trunking mobile radio with its defaults.
struct MobileEnv : PageEnv {
    MobileEnv() : PageEnv(QStringLiteral("XM560"), 1) {
        g_bySubType = PdtEnv::kTrunkingSubType;
        fixture.Image().SetDefaults();
        // Cleared last, so that the flag starts at 0 whatever the steps before it did.
        g_bDataModified = 0;
    }
};

// Encodes a picture in memory through a buffer that writes into the returned array. The fill is
// needed because a new QImage has undefined pixels. JPEG is lossy, so the tests compare the size
// and not the colours.
QByteArray Jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

TEST(PdtKeyPages, PortablePageShowsTheDefaultKeys) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<CPdtBaseKeyFrm>();
    EXPECT_EQ(Text(page, P::kLongPress), QStringLiteral("2000"));
    const int expected[6] = {3, 4, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Code(page, P::kCombos[i]), expected[i]) << i;
        EXPECT_TRUE(Shown(page, P::kCombos[i])) << i;
    }
    // Code 3 lies below the gap in the text numbers, so its text is 6259 + 3 = 6262.
    EXPECT_EQ(W<QComboBox>(page, P::kCombos[0])->currentText(), Lang(6262));
    for (int i = 6; i < 10; ++i) {
        // A null result means that the control does not exist on this page, which is stricter than
        // being hidden.
        EXPECT_EQ(Ui::ById(page, P::kCombos[i]), nullptr) << "the portable page has no SK3 and SK4";
    }
}

TEST(PdtKeyPages, EveryListHoldsTheFunctionsWithoutCode18) {
    PdtTrunkEnv env;
    auto* page = env.OpenPage<CPdtBaseKeyFrm>();
    for (int i = 0; i < 6; ++i) {
        auto* combo = W<QComboBox>(page, P::kCombos[i]);
        ASSERT_EQ(combo->count(), 27);
        for (int item = 0; item < combo->count(); ++item) {
            // Row and code agree up to 17, then the row runs one behind: row 18 holds code 19 and
            // the last row, 26, holds code 27. That gives 27 rows for the codes 0 to 27.
            const int code = item < 18 ? item : item + 1;
            EXPECT_EQ(combo->itemData(item).toInt(), code);
            // The text numbers have a gap of their own, at another place: code 4 uses 6263 and
            // code 5 uses 6265, so 6264 is skipped.
            EXPECT_EQ(combo->itemText(item), Lang(code <= 4 ? 6259 + code : 6260 + code)) << code;
        }
        EXPECT_EQ(combo->findData(18), -1);
    }
}

TEST(PdtKeyPages, LongPressTimeIsStoredInUnitsOf100Ms) {
    struct Case {
        const char* typed;
        const char* shown;
        uint8_t stored;
    };
    // The byte is the shown time divided by 100. Both 0 and 50 end at the lowest step, 100 ms,
    // stored as 1; 2345 loses its last 45 and is stored as 23; 6350 ends at the top step, 6300,
    // stored as 63.
    const Case cases[] = {{"50", "100", 1}, {"6350", "6300", 63}, {"2345", "2300", 23}, {"0", "100", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new environment for each case makes every entry start from the default of 2000 and not
        // from the case before.
        PdtTrunkEnv env;
        auto* page = env.OpenPage<CPdtBaseKeyFrm>();
        TypeInto(page, P::kLongPress, QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(page, P::kLongPress), QString::fromLatin1(c.shown));
        env.CloseAll();
        EXPECT_EQ(Keys(env).longPress, c.stored);
        EXPECT_EQ(Keys(env).tkShort, 3);
    }
}

TEST(PdtKeyPages, LongPressArrowsWrapAtTheEnds) {
    PdtTrunkEnv env;
    // The record is seeded before the page opens, because the page takes its text from it then. 63
    // is the top step, so the first Up must wrap to 100 and the first Down must wrap back to 6300.
    Keys(env).longPress = 63;
    auto* page = env.OpenPage<CPdtBaseKeyFrm>();
    auto* edit = W<QLineEdit>(page, P::kLongPress);
    Ui::Focus(edit);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("6300"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), QStringLiteral("6200"));
    env.CloseAll();
    EXPECT_EQ(Keys(env).longPress, 62);
}

TEST(PdtKeyPages, UnknownCodesShowNoFunctionAndAreKept) {
    PdtTrunkEnv env;
    // 18 is the code the lists leave out and 40 lies past the last code, 27. Neither has a row, so
    // the lists stand on no item, and closing must not turn that into a stored code.
    Keys(env).sk1Short = 18;
    Keys(env).sk2Long = 40;
    auto* page = env.OpenPage<CPdtBaseKeyFrm>();
    EXPECT_EQ(Code(page, P::kCombos[2]), -1);
    EXPECT_EQ(Code(page, P::kCombos[5]), -1);
    env.CloseAll();
    EXPECT_EQ(Keys(env).sk1Short, 18);
    EXPECT_EQ(Keys(env).sk2Long, 40);
    EXPECT_EQ(g_bDataModified, 0);
}

// One choice per list lands in its own byte; the bytes beside it, and the mobile keys' bytes the portable
// page does not edit, keep their values.
TEST(PdtKeyPages, EachListWritesItsOwnByte) {
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        PdtTrunkEnv env;
        auto& keys = Keys(env);
        // Four different values, none of them the chosen 27, show up a write that strays into
        // these bytes or swaps them.
        keys.sk3Short = 5;
        keys.sk3Long = 6;
        keys.sk4Short = 7;
        keys.sk4Long = 8;
        // Taken after the seeding, so that the seeded bytes do not count as differences later.
        const auto before = env.Snapshot();
        auto* page = env.OpenPage<CPdtBaseKeyFrm>();
        ChooseCode(page, P::kCombos[i], 27);
        env.CloseAll();
        // The lists' bytes follow each other from the second byte of the record: list 0 is at
        // offset + 1 and list 5 at offset + 6.
        const size_t at = PDT_KEY_SETTINGS.offset + 1 + static_cast<size_t>(i);
        EXPECT_EQ(env.Byte(at), 27);
        // The one expected change is put back first. Then the whole image can be compared, and -1
        // means that no other byte moved.
        env.Byte(at) = before[at];
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 1);
    }
}

TEST(PdtKeyPages, MobilePageEditsTheFiveKeys) {
    MobileEnv env;
    auto* page = env.Open<CPdtBaseMobileKeyFrm>();
    PageFixture::ProcessEvents();
    EXPECT_EQ(W<QLabel>(page, P::kLabels[0])->text(), Lang(1525));
    EXPECT_EQ(W<QLabel>(page, P::kLabels[9])->text(), Lang(1417));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Code(page, P::kCombos[i]), i == 0 ? 3 : i == 1 ? 4 : 0) << i;
    }
    ChooseCode(page, P::kCombos[9], 26);
    // 19 is the first code after the gap at 18, where a row number taken for a code would be off
    // by one.
    ChooseCode(page, P::kCombos[6], 19);
    env.CloseAll();
    EXPECT_EQ(Keys(env).sk4Long, 26);
    EXPECT_EQ(Keys(env).sk3Short, 19);
    EXPECT_EQ(Keys(env).sk4Short, 0);
}

TEST(PdtKeyPages, PictureByModelFromTheProgramFolder) {
    struct Case {
        const char* model;
        P::Kind kind;
        const char* picture;
    };
    const Case cases[] = {{"XR410", P::Kind::Portable, "Vorl410.jpg"},
                          {"XR420", P::Kind::Portable, "Vorl410.jpg"},
                          {"VKP2160", P::Kind::Portable, "halvic.jpg"},
                          {"VLP2160", P::Kind::Portable, "halvic1.jpg"},
                          {"XR620", P::Kind::Portable, ""},
                          {"XM560", P::Kind::Portable, ""},
                          {"XM560", P::Kind::Mobile, ""},
                          {"VLM2160", P::Kind::Mobile, ""},
                          {"XR410", P::Kind::Mobile, "Vorl410.jpg"}};
    PdtTrunkEnv env;
    for (const Case& c : cases) {
        EXPECT_EQ(P::PictureName(c.kind, QString::fromLatin1(c.model)), QString::fromLatin1(c.picture))
            << c.model;
    }
    // The marker is added after XR410 has already given a name, so this also shows that the marker
    // is looked up at each call and not remembered from the first.
    env.fixture.Folder().AddMarker(QStringLiteral("OEM.txt"));
    EXPECT_EQ(P::PictureName(P::Kind::Portable, QStringLiteral("XR410")), QString());
}

TEST(PdtKeyPages, PictureIsDecodedOnceWhenThePageOpens) {
    PdtTrunkEnv env;
    // The file name differs in case from the Vorl410.jpg that PictureName gives, so the search in
    // the folder must ignore case.
    env.fixture.Folder().WriteFile(QStringLiteral("pic/VORL410.JPG"), Jpeg(40, 80));
    auto* page = env.OpenPage<CPdtBaseKeyFrm>();
    auto* picture = W<CRadioPicture>(page, P::kPicture);
    EXPECT_TRUE(Shown(page, P::kPicture));
    // Unequal sides would reveal swapped dimensions, and the exact size shows that the picture is
    // held unscaled.
    EXPECT_EQ(picture->Picture().size(), QSize(40, 80));
    // Painting again reads nothing: the picture stays when the file goes.
    env.fixture.Folder().Remove(QStringLiteral("pic/VORL410.JPG"));
    picture->repaint();
    EXPECT_EQ(picture->Picture().size(), QSize(40, 80));
}

// Two outcomes are kept apart. A model with a picture name whose file is missing or unreadable
// gets a null picture, while a model or marker that yields no name hides the frame, even when a
// good file is in the folder.
TEST(PdtKeyPages, PictureFramesStayEmptyOrHidden) {
    {
        PdtTrunkEnv env; // no picture file in the program folder
        auto* page = env.OpenPage<CPdtBaseKeyFrm>();
        EXPECT_TRUE(W<CRadioPicture>(page, P::kPicture)->Picture().isNull());
    }
    {
        PdtTrunkEnv env;
        env.fixture.Folder().WriteFile(QStringLiteral("pic/Vorl410.jpg"), QByteArray("not a picture"));
        auto* page = env.OpenPage<CPdtBaseKeyFrm>();
        EXPECT_TRUE(W<CRadioPicture>(page, P::kPicture)->Picture().isNull());
    }
    {
        PdtTrunkEnv env;
        env.fixture.Folder().WriteFile(QStringLiteral("pic/Vorl410.jpg"), Jpeg(8, 8));
        env.fixture.Folder().AddMarker(QStringLiteral("OEM.txt"));
        auto* page = env.OpenPage<CPdtBaseKeyFrm>();
        EXPECT_FALSE(Shown(page, P::kPicture));
    }
    {
        MobileEnv env;
        // The file is valid but belongs to another model. XM560 has no picture name, so the frame
        // stays hidden.
        env.fixture.Folder().WriteFile(QStringLiteral("pic/Vorl410.jpg"), Jpeg(8, 8));
        auto* page = env.Open<CPdtBaseMobileKeyFrm>();
        PageFixture::ProcessEvents();
        EXPECT_FALSE(Shown(page, P::kPicture));
    }
}

} // namespace
