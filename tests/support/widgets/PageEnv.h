#pragma once

// The page test fixture every page test folder uses: a default codeplug image of a model (and band) behind a
// page fixture, opening pages by class or by page list row, byte access, and the control helpers that find
// controls by id and type, click and choose as a user does.
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "support/CodeplugModelScope.h"
#include "support/ImageDifference.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageList.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A default image of a model (and band) behind a page fixture. Models the codeplug has no defaults for get
// the defaults of XR410 under their own name.
class PageEnv {
public:
    explicit PageEnv(const QString& model = QStringLiteral("XR410"), int band = 1)
        : fixture(model), scope(model, 0, 0, band) {
        g_strRadioModel = IsDefaultsModel(model) ? model : QStringLiteral("XR410");
        fixture.Image().SetDefaults();
        g_strRadioModel = model;
        g_nFreqNo = band;
        g_bDataModified = 0;
    }
    // The pages close and the reference check runs while the model of the test is still set.
    ~PageEnv() { fixture.Finish(); }

    static bool IsDefaultsModel(const QString& model) {
        for (const char* m : kCodeplugModels) {
            if (model == QLatin1String(m)) {
                return true;
            }
        }
        return false;
    }

    template <class Page>
    Page* Open() {
        return fixture.Registry().OpenPage<Page>();
    }
    // Opens the page of a page list row.
    CSettingsPage* Open(const PageListRow& row) {
        return fixture.Registry().OpenPage(row.pageClass, row.create);
    }
    // Closes every open page: each writes back and compares as it closes.
    void CloseAll() {
        fixture.Registry().CloseAllPages();
        PageFixture::ProcessEvents();
    }
    uint8_t& Byte(size_t offset) { return fixture.Bytes()[offset]; }
    unsigned Word(size_t offset) { return Byte(offset) | (Byte(offset + 1) << 8); }
    void SetWord(size_t offset, unsigned v) {
        Byte(offset) = static_cast<uint8_t>(v);
        Byte(offset + 1) = static_cast<uint8_t>(v >> 8);
    }
    std::vector<uint8_t> Snapshot() {
        return std::vector<uint8_t>(fixture.Bytes(), fixture.Bytes() + CMachineData::Size());
    }
    // The first offset where the image differs from the snapshot; -1 when none does.
    long long FirstDifference(const std::vector<uint8_t>& before) {
        return FirstImageDifference(before, fixture.Bytes());
    }
    // Writes a UTF-16 text (no terminator) at the offset.
    void SetText(size_t offset, const QString& text) {
        for (int i = 0; i < text.size(); ++i) {
            SetWord(offset + 2 * i, text[i].unicode());
        }
    }

    PageFixture fixture;
    CodeplugModelScope scope;
};

// Control helpers, by id.
template <class T>
T* W(QWidget* page, int id) {
    T* w = Ui::ById<T>(page, id);
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}
inline QString Text(QWidget* page, int id) {
    return W<QLineEdit>(page, id)->text();
}
// Replaces an edit's text by typing, then moves the focus away.
inline void TypeInto(QWidget* page, int id, const QString& text) {
    auto* edit = W<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
inline void Click(QWidget* page, int id) {
    W<QAbstractButton>(page, id)->click();
}
// Clicks into an edit and leaves it again, typing nothing.
inline void ClickThrough(QWidget* page, int id) {
    auto* edit = W<QLineEdit>(page, id);
    Ui::Focus(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    Ui::FocusOut(edit);
}
// Chooses a combo item as a user does (the activation handlers run).
inline void Choose(QWidget* page, int id, int index) {
    auto* combo = W<QComboBox>(page, id);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}
inline bool Shown(QWidget* page, int id) {
    return W<QWidget>(page, id)->isVisibleTo(page);
}
