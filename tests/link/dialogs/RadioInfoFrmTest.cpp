// The radio identity page: what it shows of the radio information, and the language boxes it writes.
#include "link/dialogs/RadioInfoFrm.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "ui/PageRegistry.h"
#include "widgets/PageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes each character as one 16-bit unit, low byte first, so "SN12345" fills 14 bytes. No
// terminator is written: the end of the text relies on the bytes behind it being zero already,
// which the cleared record in InfoFixture provides.
void PutText(uint8_t* at, const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
        at[2 * i] = static_cast<uint8_t>(text[i].unicode() & 0xFF);
        at[2 * i + 1] = static_cast<uint8_t>(text[i].unicode() >> 8);
    }
}

// Fills a radio information record with known values before any page exists. A test that needs
// other bytes changes them through info and only then calls Open, so that the page loads the
// changed record.
struct InfoFixture {
    InfoFixture() {
        info = fix.Bytes() + RADIO_INFO.offset;
        // The zeros end every text put in below and leave the fields that are not filled empty.
        std::memset(info, 0, RADIO_INFO.size);
        PutText(info + 40, QStringLiteral("SN12345"));
        PutText(info + 74, QStringLiteral("HW2"));
        PutText(info + 222, QStringLiteral("FW1.2"));
        // Unlike the texts above, the time is stored with one byte per character. The count of 15
        // is the 14 digits plus the literal's closing zero.
        std::memcpy(info + 92, "20260101120000", 15);
        info[111] = 2;
        info[112] = 1;
        info[113] = 1;
    }
    CRadioInfoFrm* Open() { return fix.Registry().OpenPage<CRadioInfoFrm>(); }
    // Another page takes the activation: this one is deactivated.
    void Deactivate(CRadioInfoFrm* page) {
        // Makes sure that the call below is a real change from active to inactive. The tests
        // depend on it, because the language bytes are stored at this step and not at closing.
        EXPECT_TRUE(page->IsActive());
        page->OnActivateView(false);
    }

    PageFixture fix;
    // Points into the bytes held by fix, so it owns nothing and is valid only as long as fix
    // lives.
    uint8_t* info;
};

TEST(RadioInfoFrm, ShowsTheRecordAndOnlyDisplaysIt) {
    InfoFixture t;
    CRadioInfoFrm* page = t.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Ctrl<QLineEdit>(1023)->text(), QStringLiteral("SN12345"));
    EXPECT_EQ(page->Ctrl<QLineEdit>(1032)->text(), QStringLiteral("HW2"));
    EXPECT_EQ(page->Ctrl<QLineEdit>(1028)->text(), QStringLiteral("FW1.2"));
    EXPECT_EQ(page->Ctrl<QLineEdit>(1035)->text(), QStringLiteral("20260101120000"));
    EXPECT_EQ(page->Ctrl<QComboBox>(1332)->currentText(), QStringLiteral("USB&UART"));
    EXPECT_FALSE(page->Ctrl<QLineEdit>(1023)->isEnabled());
    EXPECT_FALSE(page->Ctrl<QComboBox>(1332)->isEnabled());
    // The host window is not shown here, so isVisible() would be false for every control.
    // isVisibleTo(page) tells whether the button itself is hidden.
    EXPECT_FALSE(page->Ctrl<QPushButton>(1579)->isVisibleTo(page));
    EXPECT_TRUE(page->Ctrl<QCheckBox>(1283)->isChecked());
    EXPECT_FALSE(page->Ctrl<QCheckBox>(1981)->isChecked());
}

// Every value field only shows its value: typing changes nothing, and the field, the empty ones too, is
// drawn on the page's grey, not on the white of a field a user types into.
TEST(RadioInfoFrm, TheValueFieldsAreDrawnAsReadOnly) {
    InfoFixture t; // the programming software version (1031) and the data file name (1033) are empty
    // The host needs a size and must be on show before the page opens, or the visibility check and
    // the grabbed pictures below would mean nothing.
    t.fix.Host().resize(800, 600);
    t.fix.Host().show();
    CRadioInfoFrm* page = t.Open();
    PageFixture::ProcessEvents();
    const QColor grey = page->palette().color(QPalette::Window);
    // Pins the grey to a fixed value first, since the checks in the loop only compare against it
    // and would also pass if page and fields were both white.
    ASSERT_EQ(grey, QColor(241, 241, 241));
    for (int id : {1023, 1032, 1028, 1031, 1035, 1033}) {
        SCOPED_TRACE(id);
        auto* edit = page->Ctrl<QLineEdit>(id);
        const QString shown = edit->text();
        QTest::keyClicks(edit, QStringLiteral("x"));
        EXPECT_EQ(edit->text(), shown);
        EXPECT_FALSE(edit->isEnabled());
        ASSERT_TRUE(edit->isVisible());
        // A disabled field is painted from the palette's Disabled group, so that group's Base
        // colour has to match the page.
        EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), grey);
        // Inside the frame, right of any text.
        const QImage drawn = edit->grab().toImage();
        EXPECT_EQ(drawn.pixelColor(drawn.width() - 6, drawn.height() / 2), grey);
    }
    EXPECT_TRUE(page->Ctrl<QLineEdit>(1031)->text().isEmpty());
    EXPECT_TRUE(page->Ctrl<QLineEdit>(1033)->text().isEmpty());
}

TEST(RadioInfoFrm, Screenshot) {
    const QByteArray out = qgetenv("VORL_SCREENSHOT_DIR");
    if (out.isEmpty()) {
        GTEST_SKIP() << "set VORL_SCREENSHOT_DIR to keep pictures of the page in two window sizes";
    }
    for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
        // A new fixture for each size lets the page be laid out from scratch. The files become
        // radioinfo_1280x800.png and radioinfo_800x600.png.
        InfoFixture t;
        t.fix.Host().resize(size);
        t.fix.Host().show();
        t.Open();
        PageFixture::ProcessEvents();
        t.fix.Host().grab().save(
            QDir(QString::fromLocal8Bit(out))
                .filePath(QStringLiteral("radioinfo_%1x%2.png").arg(size.width()).arg(size.height())));
    }
}

TEST(RadioInfoFrm, AnErasedRecordShowsNoTimeAndNoSelections) {
    InfoFixture t;
    // Overwrites what the fixture put in. Every text unit now reads 0xFFFF, which has to count as
    // no text, and every selection byte is 255, beyond the end of its list, so the index must be
    // -1.
    std::memset(t.info, 0xFF, RADIO_INFO.size);
    CRadioInfoFrm* page = t.Open();
    EXPECT_TRUE(page->Ctrl<QLineEdit>(1035)->text().isEmpty());
    EXPECT_TRUE(page->Ctrl<QLineEdit>(1023)->text().isEmpty());
    for (int id : {1335, 1336, 1331, 1332, 1334}) {
        EXPECT_EQ(page->Ctrl<QComboBox>(id)->currentIndex(), -1) << id;
    }
}

TEST(RadioInfoFrm, AnUnterminatedTextStopsAtItsField) {
    InfoFixture t;
    // The 26 letters take 52 bytes, from 40 to 91. The field ends after 16 characters, at byte 71,
    // and the Q in bytes 72 and 73 stays when HW2 is written at 74, so no zero ends the text
    // there.
    PutText(t.info + 40, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")); // runs into the next field
    PutText(t.info + 74, QStringLiteral("HW2"));
    CRadioInfoFrm* page = t.Open();
    EXPECT_EQ(page->Ctrl<QLineEdit>(1023)->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

TEST(RadioInfoFrm, WithoutTheMarkerTheBoxesAreDisabledAndClosingLeavesTheFlag) {
    InfoFixture t;
    CRadioInfoFrm* page = t.Open();
    for (int id : {1283, 1284, 1981, 1982, 1983, 1984, 3488, 3517}) {
        EXPECT_FALSE(page->Ctrl<QCheckBox>(id)->isEnabled()) << id;
    }
    // Deactivating is the moment at which boxes are stored, so the bytes are checked right after
    // it and the modified flag only after closing.
    t.Deactivate(page);
    EXPECT_EQ(t.info[112], 1);
    EXPECT_EQ(t.info[114], 0);
    page->CloseView();
    PageFixture::ProcessEvents();
    EXPECT_EQ(g_bDataModified, 0);
}

TEST(RadioInfoFrm, WithTheMarkerAnUnmarkedLanguageIsStoredAndSetsTheFlag) {
    InfoFixture t;
    // The marker file is put in place before the page opens, and the boxes are then enabled.
    t.fix.Folder().AddMarker(QStringLiteral("SetLanguage.txt"));
    CRadioInfoFrm* page = t.Open();
    QCheckBox* chinese = page->Ctrl<QCheckBox>(1284);
    ASSERT_TRUE(chinese->isEnabled());
    chinese->setChecked(false);
    t.Deactivate(page);
    EXPECT_EQ(t.info[113], 0);
    // Storing the byte does not raise the flag yet; that happens when the view closes.
    EXPECT_EQ(g_bDataModified, 0);
    page->CloseView();
    PageFixture::ProcessEvents();
    EXPECT_EQ(g_bDataModified, 1);
}

// A box shows any byte but 0 as marked; a byte of another value than 1 is kept until the user changes its
// box, with or without the marker, and a box clicked back to what it showed keeps it too.
TEST(RadioInfoFrm, ALanguageByteOtherThanOneIsKeptUntilTheUserChangesItsBox) {
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "with the marker" : "without the marker");
        // Each pass gets its own record and folder, so the marker and the bytes of one pass do not
        // reach the other.
        InfoFixture t;
        if (marker) {
            t.fix.Folder().AddMarker(QStringLiteral("SetLanguage.txt"));
        }
        t.info[112] = 0xFF;
        t.info[113] = 2;
        CRadioInfoFrm* page = t.Open();
        EXPECT_TRUE(page->Ctrl<QCheckBox>(1283)->isChecked());
        if (marker) {
            QCheckBox* chinese = page->Ctrl<QCheckBox>(1284);
            QTest::mouseClick(chinese, Qt::LeftButton);
            // The second click brings the box back to marked. Storing a plain 1 for a marked box
            // would turn the 2 in byte 113 into 1, which the comparison after closing would catch.
            QTest::mouseClick(chinese, Qt::LeftButton);
            EXPECT_TRUE(chinese->isChecked());
        }
        t.Deactivate(page);
        page->CloseView();
        PageFixture::ProcessEvents();
        EXPECT_EQ(t.info[112], 0xFF);
        EXPECT_EQ(t.info[113], 2);
        EXPECT_EQ(g_bDataModified, 0);
    }
}

} // namespace
