#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "platform/ProfileFile.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageEnv.h"

#include <gtest/gtest.h>

#include <cstring>

// A trunking codeplug (NB305D, which is always one) with its defaults behind a page fixture.
class MptEnv : public PageEnv {
public:
    MptEnv() : PageEnv(QStringLiteral("NB305D"), 1) {}

    template <class Page>
    Page* Open() {
        Page* page = PageEnv::Open<Page>();
        PageFixture::ProcessEvents();
        return page;
    }
    CMachineData& Image() { return fixture.Image(); }
    MPT_MULTI_SYSTEM_INFO& Systems() {
        return *Image().At<MPT_MULTI_SYSTEM_INFO>(MPT_MULTI_SYSTEM_SETTINGS.offset);
    }
    MPT_CONTACT_INFO& Contact(int n) {
        return *Image().At<MPT_CONTACT_INFO>(MPT_CONTACT_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    TRUNK_GROUP_INFO& Group(int g) {
        return *Image().At<TRUNK_GROUP_INFO>(MPT_GROUP_TABLE.Record(static_cast<size_t>(g - 1)));
    }
    MPT_HUNT_INFO& Hunt() { return *Image().At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset); }
    MPT_HUNT_EXTRA_INFO& HuntExtra() {
        return *Image().At<MPT_HUNT_EXTRA_INFO>(MPT_HUNT_EXTRA_SETTINGS.offset);
    }
    MPT_PERSONAL_INFO& Personal() { return *Image().At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset); }
    MPT_TIMER_INFO& Timers() { return *Image().At<MPT_TIMER_INFO>(MPT_TIMER_SETTINGS.offset); }
    MPT_COUNTER_INFO& Counters() { return *Image().At<MPT_COUNTER_INFO>(MPT_COUNTER_SETTINGS.offset); }
    MPT_KEY_INFO& Keys() { return *Image().At<MPT_KEY_INFO>(MPT_KEY_SETTINGS.offset); }
    QString ContactName(int n) { return recordnames::SlotText(Contact(n).name, 32); }
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }
    // The program's language shows the texts given the same caption, as a translation may.
    void SameCaption(std::initializer_list<int> texts, const QString& caption) {
        for (int text : texts) {
            ASSERT_TRUE(ProfileFile::WriteString(CBase::LanguageFilePath(), QStringLiteral("language"),
                                                 QString::number(text + g_nLangTextBase), caption));
        }
    }
};
