#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"
#include "codeplug/areas/DmrMessages.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "support/CodeplugModelScope.h"
#include "support/FileBytes.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// The default image of a DMR radio behind a page fixture, with the message records a test needs.
class DigitalEnv {
public:
    DigitalEnv() : scope(QStringLiteral("XR410"), 4, 4) {
        fixture.Image().SetDefaults();
        g_bDataModified = 0;
    }

    static unsigned Word(const uint8_t* p) { return p[0] | (p[1] << 8); }
    uint8_t* StatusWord(const ImageArea& area, int n) {
        return fixture.Image().Area(area) + 2 * static_cast<size_t>(n - 1);
    }
    unsigned Code(int n) { return Word(StatusWord(DMR_STATUS_MESSAGE_CODE, n)); }
    unsigned Number(int n) { return Word(StatusWord(DMR_STATUS_MESSAGE_NUMBER, n)); }
    unsigned OrderRow(int n) { return Word(StatusWord(DMR_STATUS_MESSAGE_ORDER, n)); }
    uint8_t* StatusSlot(int n) {
        return fixture.Image().Area(DMR_STATUS_MESSAGE_TABLE) + 72 * static_cast<size_t>(n - 1);
    }
    QString StatusText(int n) { return recordnames::SlotText(StatusSlot(n), 72); }
    static void Put(uint8_t* p, unsigned v) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    }
    // Messages in use with their codes, each shown at the next row; every other message free.
    void UseMessages(std::initializer_list<std::pair<int, int>> messages) {
        fixture.Image().FillArea(DMR_STATUS_MESSAGE_TABLE, 0);
        fixture.Image().FillArea(DMR_STATUS_MESSAGE_CODE, 0xFF);
        fixture.Image().FillArea(DMR_STATUS_MESSAGE_NUMBER, 0xFF);
        fixture.Image().FillArea(DMR_STATUS_MESSAGE_ORDER, 0xFF);
        unsigned row = 1;
        for (auto [n, code] : messages) {
            tablerules::SetStatusMessage(fixture.Image(), n, QStringLiteral("Msg %1").arg(n), code);
            Put(StatusWord(DMR_STATUS_MESSAGE_NUMBER, n), static_cast<unsigned>(n));
            Put(StatusWord(DMR_STATUS_MESSAGE_ORDER, n), row++);
        }
    }
    KEY_SETTINGS_INFO& Keys() { return KeySettings(fixture.Image()); }

    template <class Page>
    Page* Open() {
        Page* page = fixture.Registry().OpenPage<Page>();
        PageFixture::ProcessEvents();
        return page;
    }
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }
    // The image saved to a file, that file opened and saved again: the second file holds the bytes of the
    // first (an empty text when it does, else where they part).
    QString SaveOpenSaveDifference() {
        const QString first = fixture.Folder().FilePath(QStringLiteral("first.dat"));
        const QString second = fixture.Folder().FilePath(QStringLiteral("second.dat"));
        auto opened = std::make_unique<CMachineData>();
        if (!fixture.Image().SaveToFile(first) || !opened->LoadFromFile(first) ||
            !opened->SaveToFile(second)) {
            return QStringLiteral("saved, opened and saved again: a step failed");
        }
        const QByteArray a = ReadFileBytes(first);
        const QByteArray b = ReadFileBytes(second);
        if (a == b) {
            return QString();
        }
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) {
            ++at;
        }
        return QStringLiteral("the files differ from byte %1 on").arg(at);
    }

    // The pages close and the reference check runs while the model of the test is still set.
    ~DigitalEnv() { fixture.Finish(); }

    PageFixture fixture;
    CodeplugModelScope scope;
};
