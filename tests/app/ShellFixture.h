#pragma once

#include "app/CodeplugOps.h"
#include "app/ShellPrompt.h"
#include "app/VorlApp.h"
#include "support/TempProgramFolder.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

// A program folder, scripted message boxes, a scripted codeplug and a recorded restart for shell tests.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture();
    ~ShellFixture() override;

    // Starts the program on the folder.
    CMainFrame* Start();
    void WriteSystemIni(const QString& text) const { folder.WriteText("system.ini", text); }
    QString SystemIniValue(const QString& section, const QString& key) const;

    // The answers the next message boxes get, in order; a box without a scripted answer fails the test.
    void Answer(std::initializer_list<ShellPrompt::Answer> answers) {
        m_answers.insert(m_answers.end(), answers);
    }

    TempProgramFolder folder;
    CodeplugOps saved = CodeplugOps::Current();
    CodeplugOps& ops = CodeplugOps::Current();
    std::unique_ptr<CVorlApp> app;
    QStringList asked;    // the texts of the message boxes shown
    QStringList captions; // and their captions
    int defaultsBuilt = 0;
    QStringList loaded;
    QStringList restarts; // programs started again

private:
    std::deque<ShellPrompt::Answer> m_answers;
};
