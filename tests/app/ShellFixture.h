#pragma once

#include "app/CodeplugOps.h"
#include "app/VorlApp.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/ScriptedPrompts.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

// A program folder, scripted message boxes, a scripted codeplug and a recorded restart for shell tests.
// A repeater configuration as a repeater keeps it: a model record, its network settings and a channel.
inline const QString kOneChannelRepeaterFile =
    "[SECTION_MODEL]\r\ntype=2\r\nsubtype=0\r\nmodel=VTR2160\r\nfreqno=0\r\nfreqmin=136000000\r\n"
    "freqmax=174000000\r\n[SECTION_NETSET]\r\nlocal_ip=10.9.8.7\r\n[SECTION_CHN0]\r\nchn_name="
    "Harbour\r\ntype=2\r\n"
    "send_freq=150000000\r\nrecv_freq=155000000\r\n";

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Starts the program on the folder.
    CMainFrame* Start();
    // Starts the program in English on the real codeplug (defaults, drivers and files) of an XR410 of a
    // sub-type (16 and up: trunking), with the model dialog of New answered by Cancel.
    CMainFrame* StartOnCodeplug(int subType);
    // Starts the program in English on its own defaults of a codeplug model, sub-type and band (its limits in
    // MHz), with the model dialog of New answered by Cancel.
    CMainFrame* StartOnDefaults(const QString& model, int subType, int band, int minRx, int maxRx);
    void WriteSystemIni(const QString& text) const { folder.WriteText("system.ini", text); }
    // Copies the program's key-based texts (the repeater's captions and messages) into the folder (again: the
    // fixture starts with them).
    void UseRepeaterTexts() const;
    QString SystemIniValue(const QString& section, const QString& key) const;

    // The answers the next message boxes get, in order.
    void Answer(std::initializer_list<int> answers) {
        for (int a : answers) {
            prompts.AnswerMessage(a);
        }
    }
    // The texts and captions of the message boxes shown.
    QStringList Asked() const { return prompts.MessageTexts(); }
    QStringList Captions() const;

    TempProgramFolder folder;
    ScriptedPrompts prompts;
    CodeplugOps saved = CodeplugOps::Current();
    CodeplugOps& ops = CodeplugOps::Current();
    std::unique_ptr<CVorlApp> app;
    int defaultsBuilt = 0;
    QStringList loaded;
    QStringList restarts;      // programs started again
    bool restartStarts = true; // whether starting one again succeeds
};
