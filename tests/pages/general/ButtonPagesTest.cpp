#include "GenPageTest.h"

#include "codeplug/KeyFunctions.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/UfApp.h"
#include "common/controls/RadioPicture.h"
#include "pages/general/KeySetButtonFrm.h"
#include "pages/general/KeySetButtonMobileFrm.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

const size_t kKeys = KEY_SETTINGS.offset;
using BP = CKeySetButtonPage;

QComboBox* ComboOf(QWidget* page, int id) {
    return W<QComboBox>(page, id);
}
int Code(QWidget* page, int id) {
    return ComboOf(page, id)->currentData().toInt();
}
std::vector<int> Codes(QWidget* page, int id) {
    std::vector<int> codes;
    QComboBox* combo = ComboOf(page, id);
    for (int i = 0; i < combo->count(); ++i) {
        codes.push_back(combo->itemData(i).toInt());
    }
    return codes;
}
// Chooses the item of a code as the user does.
void ChooseCode(QWidget* page, int id, int code) {
    const int index = ComboOf(page, id)->findData(code);
    ASSERT_GE(index, 0) << "code " << code << " in list " << id;
    Choose(page, id, index);
}

// A small picture of a radio, as a JPEG file's bytes.
QByteArray RadioJpeg(int width = 60, int height = 120) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    painter.fillRect(10, 30, width - 20, height / 3, Qt::lightGray);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG"));
    return bytes;
}

// The JPEG with its frame header claiming 65535 x 65535 pixels.
QByteArray HugeJpeg() {
    QByteArray bytes = RadioJpeg();
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GT(sof, 0);
    for (int i = 5; i <= 8; ++i) {
        bytes[sof + i] = static_cast<char>(0xFF);
    }
    return bytes;
}

} // namespace

// Viewing the button pages leaves a default image as it was on every model, VLP2160 included (its lists lack
// the defaults of the hidden P1, P2, P5 and P6 short presses, which keep their bytes).
TEST(ButtonPages, OpenAndCloseLeavesEveryModelsDefaultImage) {
    for (const char* model : {"XR410", "XR420", "XR620", "NB305D", "VKP2160", "VLP2160", "XM530", "YM520",
                              "XM530H", "YM520H", "XM560", "VKM2160", "VLM2160"}) {
        for (bool mobile : {false, true}) {
            SCOPED_TRACE(std::string(model) + (mobile ? " mobile" : " portable"));
            GenPageEnv env(model);
            const auto before = env.Snapshot();
            if (mobile) {
                env.Open<CKeySetButtonMobileFrm>();
            } else {
                env.Open<CKeySetButtonFrm>();
            }
            env.CloseAll();
            EXPECT_EQ(env.FirstDifference(before), -1);
            EXPECT_EQ(g_bDataModified, 0);
        }
    }
}

// A choice lands in its key's byte, on the keys each page shows.
TEST(ButtonPages, ChosenFunctionsLandInTheirKeyBytes) {
    struct Case {
        const char* model;
        bool mobile;
        int combo;
        size_t byte;
        int code;
    };
    const Case cases[] = {
        {"XR410", false, 1230, 0x02, 7}, {"XR410", false, 1232, 0x05, 58}, {"XR620", false, 1235, 0x06, 26},
        {"XM530", true, 1243, 0x0A, 55}, {"XM560", true, 1247, 0x0E, 34},  {"VLM2160", true, 1250, 0x11, 61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " list " + std::to_string(c.combo));
        GenPageEnv env(c.model);
        CSettingsPage* page = c.mobile ? static_cast<CSettingsPage*>(env.Open<CKeySetButtonMobileFrm>())
                                       : env.Open<CKeySetButtonFrm>();
        ASSERT_TRUE(Shown(page, c.combo));
        ChooseCode(page, c.combo, c.code);
        const auto before = env.Snapshot();
        env.CloseAll();
        EXPECT_EQ(env.Byte(kKeys + c.byte), c.code);
        env.Byte(kKeys + c.byte) = before[kKeys + c.byte];
        EXPECT_EQ(env.FirstDifference(before), -1);
        EXPECT_EQ(g_bDataModified, 1);
    }
}

// A stored code a key's list does not offer shows no function and keeps its byte, on shown and hidden keys
// alike; choosing a function (even "none") replaces it.
TEST(ButtonPages, AStoredCodeTheListDoesNotOfferShowsNoneAndKeepsItsByte) {
    GenPageEnv env("XR410");
    env.Byte(kKeys + 0x02) = 58;   // TK short press: a long-press function
    env.Byte(kKeys + 0x04) = 57;   // SK1 short press: offered nowhere
    env.Byte(kKeys + 0x07) = 0xFF; // SK2 long press: erased
    env.Byte(kKeys + 0x16) = 12;   // Up key (hidden): a TK function
    env.Byte(kKeys + 0x20) = 9;    // default keyboard input (hidden): no item
    const auto before = env.Snapshot();
    auto* page = env.Open<CKeySetButtonFrm>();
    for (int id : {1230, 1069, 1238, 1256}) {
        EXPECT_EQ(ComboOf(page, id)->currentIndex(), -1) << id;
    }
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);

    page = env.Open<CKeySetButtonFrm>();
    ChooseCode(page, 1069, 0);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + 0x04), 0);
    EXPECT_EQ(env.Byte(kKeys + 0x02), 58);
    EXPECT_EQ(g_bDataModified, 1);
}

// The mobile page shows TK fixed, P1..P4 open, and keeps a TK code outside its list.
TEST(ButtonPages, MobileTkIsFixedAndKeepsItsByte) {
    GenPageEnv env("XM530");
    env.Byte(kKeys + 0x03) = 58 + 0; // a long-press function: offered on TK long press
    env.Byte(kKeys + 0x02) = 2;      // a portable function
    const auto before = env.Snapshot();
    auto* page = env.Open<CKeySetButtonMobileFrm>();
    EXPECT_FALSE(W<QComboBox>(page, BP::kTkShort)->isEnabled());
    EXPECT_FALSE(W<QComboBox>(page, BP::kTkLong)->isEnabled());
    EXPECT_EQ(Code(page, BP::kTkLong), 58);
    EXPECT_EQ(Code(page, BP::kTkShort), 0);
    for (int id : {1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250}) {
        EXPECT_TRUE(Shown(page, id)) << id;
    }
    for (int id : {1069, 1232, 1235, 1238, 1251, 1256, 1266}) {
        EXPECT_FALSE(Shown(page, id)) << id;
    }
    EXPECT_EQ(W<QLabel>(page, 1228)->text(), CUfApp::GetLangText(1525));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
}

// Shown lists read alphabetically, hidden ones stay in code order; each holds its key's codes.
TEST(ButtonPages, ShownListsAreSortedHiddenListsKeepCodeOrder) {
    GenPageEnv env("XR410");
    auto* page = env.Open<CKeySetButtonFrm>();
    QComboBox* tk = ComboOf(page, BP::kTkLong);
    QStringList texts;
    for (int i = 0; i < tk->count(); ++i) {
        texts << tk->itemText(i);
    }
    QStringList sorted = texts;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(texts, sorted);
    const KeyFunctions::ListConditions conditions = KeyFunctions::CurrentConditions();
    std::vector<int> tkCodes = Codes(page, BP::kTkLong);
    std::ranges::sort(tkCodes);
    EXPECT_EQ(tkCodes, KeyFunctions::KeyCodes(KeyFunctions::ButtonPage::Portable, 3, conditions));
    const std::vector<int> up = Codes(page, 1256);
    EXPECT_TRUE(std::ranges::is_sorted(up));
    EXPECT_EQ(up.size(), 34u);
    EXPECT_EQ(std::ranges::count_if(up, [](int c) { return c == 12 || c == 13 || c == 58; }), 0);
    const int code61 = ComboOf(page, 1256)->findData(61);
    EXPECT_EQ(ComboOf(page, 1256)->itemText(code61), CUfApp::GetLangText(7500));
}

// The audio test marker adds its functions; a stored 53 then shows its own text.
TEST(ButtonPages, AudioTestMarkerAddsItsFunctions) {
    GenPageEnv env("XR410");
    env.Byte(kKeys + 0x04) = 53;
    auto* page = env.Open<CKeySetButtonFrm>();
    EXPECT_EQ(Code(page, 1069), 0);
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + 0x04), 53);
    env.fixture.Folder().AddMarker("Audio_Test.txt");
    page = env.Open<CKeySetButtonFrm>();
    EXPECT_EQ(Code(page, 1069), 53);
    EXPECT_EQ(ComboOf(page, 1069)->currentText(), CUfApp::GetLangText(1437 + 53));
    EXPECT_EQ(Codes(page, BP::kTkLong).size(), 40u);
}

// Long-press times in halves of a second: shown (stored + 1) / 2, typed values snap to the grid and range.
TEST(ButtonPages, PressTimesInHalfSeconds) {
    GenPageEnv env("XR410");
    env.Byte(kKeys + 0) = 0;
    env.Byte(kKeys + 1) = 9;
    auto* page = env.Open<CKeySetButtonFrm>();
    EXPECT_EQ(Text(page, BP::kLongPress), "0.5");
    EXPECT_EQ(Text(page, BP::kEmergencyPress), "5.0");
    TypeInto(page, BP::kLongPress, "1.2");
    EXPECT_EQ(Text(page, BP::kLongPress), "1.0");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + 0), 1);
    EXPECT_EQ(env.Byte(kKeys + 1), 9);

    env.Byte(kKeys + 1) = 0xFF;
    g_bDataModified = 0;
    page = env.Open<CKeySetButtonFrm>();
    EXPECT_EQ(Text(page, BP::kEmergencyPress), "128.0");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + 1), 0xFF); // untouched, it passes through
    page = env.Open<CKeySetButtonFrm>();
    ClickThrough(page, BP::kEmergencyPress);
    EXPECT_EQ(Text(page, BP::kEmergencyPress), "5.0");
    env.CloseAll();
    EXPECT_EQ(env.Byte(kKeys + 1), 9);
}

// The radio picture: chosen by model and page, found in the program folder whatever the case of its name,
// decoded once; a broken or oversized file draws nothing; the OEM marker hides it.
TEST(ButtonPages, RadioPictureByModelFromTheProgramFolder) {
    struct Case {
        const char* model;
        bool mobile;
        const char* file; // nullptr: the page shows no picture
    };
    const Case cases[] = {
        {"XR410", false, "Vorl410.jpg"},   {"XR420", false, "Vorl410.jpg"},  {"VKP2160", false, "halvic.jpg"},
        {"VLP2160", false, "halvic1.jpg"}, {"XR620", false, "XR620.jpg"},    {"NB305D", false, nullptr},
        {"XM530", false, nullptr},         {"VKM2160", true, "halvic2.jpg"}, {"XR410", true, "Vorl410.jpg"},
        {"XR620", true, nullptr},          {"XM560", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.mobile ? " mobile" : " portable"));
        GenPageEnv env(c.model);
        for (const char* name : {"Vorl410.jpg", "halvic.jpg", "halvic1.jpg", "halvic2.jpg", "XR620.jpg"}) {
            env.fixture.Folder().WriteFile(QStringLiteral("pic/") + QString::fromLatin1(name).toUpper(),
                                           RadioJpeg());
        }
        BP* page = c.mobile ? static_cast<BP*>(env.Open<CKeySetButtonMobileFrm>())
                            : static_cast<BP*>(env.Open<CKeySetButtonFrm>());
        const QString expected = c.file ? QString::fromLatin1(c.file) : QString();
        EXPECT_EQ(BP::PictureName(page->Kind(), QString::fromLatin1(c.model)), expected);
        EXPECT_EQ(Shown(page, BP::kPicture), c.file != nullptr);
        EXPECT_EQ(!page->Picture()->Picture().isNull(), c.file != nullptr);
    }
    // A model the table does not name shows the portable picture.
    EXPECT_EQ(BP::PictureName(KeyFunctions::ButtonPage::Portable, "XR999"), "Vorl410.jpg");
    EXPECT_EQ(BP::PictureName(KeyFunctions::ButtonPage::Mobile, "XR999"), QString());
}

TEST(ButtonPages, RadioPictureIsDecodedOnceAndBadFilesDrawNothing) {
    GenPageEnv env("XR410");
    env.fixture.Folder().WriteFile("pic/Vorl410.jpg", RadioJpeg());
    auto* page = env.Open<CKeySetButtonFrm>();
    const QImage shown = page->Picture()->Picture();
    ASSERT_FALSE(shown.isNull());
    // Repaints draw what was decoded when the page opened, file or no file.
    env.fixture.Folder().Remove("pic/Vorl410.jpg");
    const QImage frame = page->Picture()->grab().toImage();
    EXPECT_EQ(page->Picture()->Picture(), shown);
    EXPECT_LT(qGray(frame.pixel(frame.width() / 2, frame.height() / 8)), 160); // the picture's dark grey
    env.CloseAll();

    const QByteArray broken[] = {QByteArray::fromHex("FFD8FFE0") + "not a picture", RadioJpeg().left(40),
                                 HugeJpeg(), QByteArray()};
    for (const QByteArray& bytes : broken) {
        env.fixture.Folder().WriteFile("pic/Vorl410.jpg", bytes);
        auto* again = env.Open<CKeySetButtonFrm>();
        EXPECT_TRUE(again->Picture()->Picture().isNull());
        EXPECT_TRUE(Shown(again, BP::kPicture));
        again->Picture()->grab(); // paints the empty frame
        env.CloseAll();
    }

    env.fixture.Folder().WriteFile("pic/Vorl410.jpg", RadioJpeg());
    env.fixture.Folder().AddMarker("OEM.txt");
    auto* oem = env.Open<CKeySetButtonFrm>();
    EXPECT_FALSE(Shown(oem, BP::kPicture));
}

// Only plain names are looked up, and only in the program folder's picture folder.
TEST(ButtonPages, PicturePathStaysInsideTheProgramFolder) {
    GenPageEnv env("XR410");
    env.fixture.Folder().WriteFile("pic/Vorl410.jpg", RadioJpeg());
    env.fixture.Folder().WriteFile("secret.jpg", RadioJpeg());
    EXPECT_EQ(CRadioPicture::PicturePath("vorl410.JPG"), env.fixture.Folder().FilePath("pic/Vorl410.jpg"));
    for (const char* name : {"../secret.jpg", "/etc/passwd", "..", "", "sub/Vorl410.jpg", "..\\secret.jpg"}) {
        EXPECT_EQ(CRadioPicture::PicturePath(QString::fromLatin1(name)), QString()) << name;
    }
    EXPECT_EQ(CRadioPicture::PicturePath("halvic.jpg"), QString());
}
