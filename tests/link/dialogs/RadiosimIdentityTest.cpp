// The radiosim tool's identity options as the program meets them: a radio served with --serial and --version
// shows those texts as its serial number and its firmware version on the Radio Information page.
#include "RWDlgFixture.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "link/dialogs/RWDlg.h"
#include "link/dialogs/RadioInfoFrm.h"
#include "support/FileBytes.h"
#include "support/ToolProcess.h"
#include "ui/PageRegistry.h"

#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RadiosimIdentity, RadioInformationShowsTheSerialAndTheVersionTheToolWasGiven) {
    RWDlgFixture t(QStringLiteral("XR410"), 4);
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("my.dat"));
    const QString out = dir.filePath(QStringLiteral("out.dat"));
    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    ASSERT_TRUE(g_pMachineData->SaveToFile(mine));
    const QString serial = QStringLiteral("SN4711-0815");
    const QString version = QStringLiteral("V3.02.081.07");

    QProcess radiosim;
    ASSERT_TRUE(ToolProcess::Start(radiosim, QStringLiteral("radiosim"),
                                   {QStringLiteral("--socket"), socket, QStringLiteral("--model"),
                                    QStringLiteral("XR410"), QStringLiteral("--band"), QStringLiteral("1"),
                                    QStringLiteral("--serial"), serial, QStringLiteral("--version"), version,
                                    QStringLiteral("--codeplug"), mine, QStringLiteral("--save"), out}));
    t.UseRadioSimSocket(socket);
    // Read, write back (the radio keeps its own identity texts in what it is sent), read again.
    for (bool write : {false, true, false}) {
        CRWDlg dlg(nullptr, write);
        t.Run(dlg);
    }
    EXPECT_EQ(t.results,
              (QStringList{CBase::GetLangText(235), CBase::GetLangText(233), CBase::GetLangText(235)}));
    EXPECT_TRUE(t.Messages().isEmpty()) << t.Messages().join(u'|').toStdString();

    // What the radio was written: the firmware text and the serial text of its record /1 (data from byte 52).
    const QByteArray stored = ReadFileBytes(out);
    ASSERT_GT(stored.size(), 52 + 0xF0);
    EXPECT_EQ(Utf16At(stored, 52 + 0xB0, 16), version);
    EXPECT_EQ(Utf16At(stored, 52 + 0xD0, 16), serial);

    CRadioInfoFrm* page = t.fix.Registry().OpenPage<CRadioInfoFrm>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Ctrl<QLineEdit>(1023)->text(), serial);
    EXPECT_EQ(page->Ctrl<QLineEdit>(1028)->text(), version);
    EXPECT_TRUE(ToolProcess::Stop(radiosim));
}
