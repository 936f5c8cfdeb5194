#pragma once

#include "codeplug/CodeplugGlobals.h"
#include "common/LangKeyTexts.h"
#include "repeater/RepeaterLink.h"
#include "repeatersim/RepeaterSim.h"
#include "repeatersim/RepeaterSimBench.h"
#include "support/TempProgramFolder.h"
#include "support/WaitUntil.h"
#include "support/widgets/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A program folder with the program's repeater texts (English), a simulated repeater on the bench and the
// repeater link connected to it.
class BenchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"lang_info.ini", "lang_ch.txt", "lang_en.txt"}) {
            QFile file(QStringLiteral(VORL_SOURCE_DIR "/res/language/") + QLatin1String(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            folder.WriteFile(QStringLiteral("language/") + QLatin1String(name), file.readAll());
        }
        LangInitList();
        ASSERT_TRUE(LangSelect(1));
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        sim.SetBench(bench);
        bench->SetStreamInterval(150);
        // A still clock holds every heartbeat back, so that none takes a reply or a report meant for the
        // dialog while a slow test machine keeps it from reading for a while.
        link.SetClock([] { return int64_t{1000000}; });
        link.SetTarget(QStringLiteral("127.0.0.1"), true, sim.Port());
        ASSERT_TRUE(WaitFor([&] { return link.IsConnected(); }));
    }
    void TearDown() override { LangFreeAll(); }

    static bool WaitFor(const std::function<bool()>& condition) { return WaitUntil(condition); }
    template <class T = QWidget>
    static T* Control(QWidget* dialog, int id) {
        T* control = dialog->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }
    static void Press(QWidget* dialog, int id) {
        auto* button = Control<QAbstractButton>(dialog, id);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << "button " << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks a radio button on its indicator, as a user does.
    static void Choose(QWidget* dialog, int id) {
        auto* button = Control<QAbstractButton>(dialog, id);
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << "button " << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Waits until the repeater has received count bench lines in all.
    bool WaitLines(qsizetype count) const {
        return WaitFor([&] { return Lines().size() >= count; });
    }
    // The bench lines the repeater received (heartbeats left out).
    QList<QByteArray> Lines() const {
        QList<QByteArray> lines;
        for (const QByteArray& line : sim.Lines()) {
            if (!line.contains("HEARTBEAT")) {
                lines.append(line);
            }
        }
        return lines;
    }
    // The lines received after the first count.
    QList<QByteArray> LinesFrom(qsizetype count) const { return Lines().mid(count); }
    // The lines received after the first count up to now, once all of them have come: up to a mark sent
    // now, which comes after them as the repeater takes its lines in order.
    QList<QByteArray> SettledLinesFrom(qsizetype count) {
        const QByteArray mark = "SETTLED " + QByteArray::number(++marks_);
        if (!link.Send(QString::fromLatin1(mark + "\r\n")) ||
            !WaitFor([&] { return Lines().contains(mark); })) {
            ADD_FAILURE() << "the mark did not come";
            return {};
        }
        const QList<QByteArray> lines = Lines();
        return lines.mid(count, lines.indexOf(mark) - count);
    }

    TempProgramFolder folder;
    ScriptedPrompts prompts;
    std::shared_ptr<RepeaterSimBench> bench = std::make_shared<RepeaterSimBench>();
    RepeaterSim sim;
    RepeaterLink link;

private:
    int marks_ = 0;
};

inline QByteArray Cmd(const char* text) {
    return QByteArray("TEST_OAM_TO_CHCU:") + text;
}
