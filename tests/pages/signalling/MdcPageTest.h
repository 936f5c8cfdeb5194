#pragma once

#include "SignallingPageTest.h"

#include "codeplug/areas/Mdc.h"
#include "common/controls/SubTabCtrl.h"

#include <QCheckBox>

// The MDC1200 tables of a two-tone signalling set radio (which has the MDC1200 pages), with the records a
// test needs.
class MdcEnv : public TwoToneEnv {
public:
    MDC_SYSTEM_INFO& System(int n) {
        return *fixture.Image().At<MDC_SYSTEM_INFO>(MDC_SYSTEM_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    MDC_CALL_INFO& Call(int n) {
        return *fixture.Image().At<MDC_CALL_INFO>(MDC_CALL_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    MDC_STATUS_INFO& Status(int n) {
        return *fixture.Image().At<MDC_STATUS_INFO>(MDC_STATUS_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    MDC_SHORT_MESSAGE_INFO& Short(int n) {
        return *fixture.Image().At<MDC_SHORT_MESSAGE_INFO>(
            MDC_SHORT_MESSAGE_TABLE.Record(static_cast<size_t>(n - 1)));
    }
    // System n in use, a copy of system 1.
    void UseSystem(int n) {
        System(n) = System(1);
        System(n).systemNumber = static_cast<uint8_t>(n);
    }
};

// Clicks tab k of a record page's tab control (found by its id).
inline void ClickTab(QWidget* page, int tabsId, int k) {
    auto* tabs = Ui::ById<CSubTabCtrl>(page, tabsId);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
// Clicks a check box on its indicator (a box stretched over a row takes no click beyond its text).
inline void ClickBox(QWidget* page, int id) {
    auto* box = Ui::ById<QAbstractButton>(page, id);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}
// Replaces an edit's text key by key and leaves the edit.
inline void Retype(QWidget* page, int id, const QString& text) {
    auto* edit = Ui::ById<QLineEdit>(page, id);
    Ui::Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Ui::FocusOut(edit);
}
