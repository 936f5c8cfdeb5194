/*
 * Sets up a radio model with a default codeplug image and lets signalling page tests work on it
 * from both sides: through the records and through the open page. A test first changes records,
 * which are references into the image, then calls Open() and drives the widgets, and finally reads
 * the records or the prompts back. Records changed after a page has loaded are not seen until it
 * loads again. When the environment ends, its destructor finishes the fixture before the model is
 * reset.
 */
#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/RecordNames.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "support/CodeplugModelScope.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

// The default image of a radio of the two-tone signalling set behind a page fixture, with the two-tone
// records a test needs.
class TwoToneEnv {
public:
    TwoToneEnv() : scope(QStringLiteral("XR410"), 4, 4) {
        fixture.Image().SetDefaults();
        g_bDataModified = 0;
    }

    TWO_TONE_SYSTEM_INFO& System(int n) {
        return *fixture.Image().At<TWO_TONE_SYSTEM_INFO>(
            TWO_TONE_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    TWO_TONE_CONTACT_INFO& Contact(int n) {
        return *fixture.Image().At<TWO_TONE_CONTACT_INFO>(
            TWO_TONE_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    // The order area is indexed by contact and holds its row in two bytes, low byte first: 0x2C,
    // 0x01 is 0x012C, row 300. An erased entry reads as 0xFFFF.
    unsigned OrderRow(int n) {
        const uint8_t* p = fixture.Image().Area(TWO_TONE_CONTACT_ORDER) + 2 * (n - 1);
        return p[0] | (p[1] << 8);
    }
    void SetOrderRow(int n, unsigned row) {
        uint8_t* p = fixture.Image().Area(TWO_TONE_CONTACT_ORDER) + 2 * (n - 1);
        p[0] = static_cast<uint8_t>(row);
        p[1] = static_cast<uint8_t>(row >> 8);
    }
    void UseSystem(int n, const QString& alias) {
        TWO_TONE_SYSTEM_INFO& s = System(n);
        s = System(1);
        recordnames::SetSlotText(s.name, sizeof s.name, alias, kErasedTextFiller);
        s.systemNumber = static_cast<uint8_t>(n);
        // Set explicitly, so the copy is in use even if system 1 has been switched off.
        s.inUse = 0;
    }
    // Contacts in use, each shown at the next row; every other contact free.
    void UseContacts(std::initializer_list<int> numbers, int system = 1) {
        fixture.Image().FillArea(TWO_TONE_CONTACT_TABLE, 0xFF);
        fixture.Image().FillArea(TWO_TONE_CONTACT_ORDER, 0xFF);
        // Rows count from 1 and follow the order of the list, not the contact numbers: {5, 2} puts
        // contact 5 in row 1 and contact 2 in row 2.
        unsigned row = 1;
        for (int n : numbers) {
            TWO_TONE_CONTACT_INFO& c = Contact(n);
            recordnames::SetSlotText(c.name, sizeof c.name, QStringLiteral("2Tone Call %1").arg(n),
                                     kErasedTextFiller);
            c.firstTone = 5000;
            c.secondTone = 10000;
            c.callFormat = 0;
            c.callOption = 0;
            c.system = static_cast<uint8_t>(system);
            c.number = static_cast<uint16_t>(n);
            SetOrderRow(n, row++);
        }
    }
    QString ContactName(int n) { return recordnames::SlotText(Contact(n).name, sizeof Contact(n).name); }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(fixture.Image()); }

    template <class Page>
    Page* Open() {
        Page* page = fixture.Registry().OpenPage<Page>();
        // Lets events queued by the opening run, so the test meets a settled page.
        PageFixture::ProcessEvents();
        return page;
    }
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }

    // The pages close and the reference check runs while the model of the test is still set.
    ~TwoToneEnv() { fixture.Finish(); }

    // Members are destroyed in reverse order, the scope before the fixture, which is why the
    // destructor has to call Finish() itself.
    PageFixture fixture;
    CodeplugModelScope scope;
};
