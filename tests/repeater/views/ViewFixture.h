#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "common/IniLib.h"
#include "common/LangKeyTexts.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"
#include "support/TempProgramFolder.h"
#include "support/widgets/ScriptedPrompts.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

// A program folder with the program's own repeater texts (English) and a repeater configuration made from a
// fixture text, completed with the defaults as a load does.
class RepeaterViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"lang_info.ini", "lang_ch.txt", "lang_en.txt"}) {
            QFile file(QStringLiteral(VORL_SOURCE_DIR "/res/language/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            folder.WriteFile(QStringLiteral("language/") + QLatin1String(name), file.readAll());
        }
        LangInitList();
        ASSERT_TRUE(LangSelect(1));
        SetBand(400, 470);
        Load(QString());
    }
    void TearDown() override {
        Data().SetConfig(nullptr);
        LangFreeAll();
    }
    static void SetBand(double minMHz, double maxMHz) {
        g_dMinRxFreq = minMHz;
        g_dMaxRxFreq = maxMHz;
    }
    static RepeaterData& Data() { return RepeaterFiles::Current(); }
    void Load(const QString& text) {
        Data().SetBand(g_dMinRxFreq, g_dMaxRxFreq);
        Data().SetConfig(CfgCreateFromText(folder.FilePath("chcu_config.ini"), text));
        Data().AddMissingDefaults();
    }
    QString Value(const QString& section, const QString& key) const {
        return CfgGetString(Data().Config(), section, key).value_or(QStringLiteral("<absent>"));
    }
    template <class T = QLineEdit>
    static T* Control(QWidget* view, int id) {
        T* control = view->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    // Replaces the edit's text by keystrokes: select all, then type.
    static void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Chooses the list's item by the keyboard, as a user does: Home for the first, then Down to it.
    static void Choose(QComboBox* list, int index) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
    }

    // One press of a spin's up or down arrow.
    static void Arrow(QWidget* view, int spinId, bool up) {
        QWidget* spin = Control<QWidget>(view, spinId);
        ASSERT_NE(spin, nullptr);
        const QList<QToolButton*> arrows = spin->findChildren<QToolButton*>();
        ASSERT_EQ(arrows.size(), 2);
        QTest::mouseClick(arrows[up ? 0 : 1], Qt::LeftButton);
    }

    TempProgramFolder folder;
    ScriptedPrompts prompts;
};
