/*
 * Stands in for everything outside the read/write dialog: the link's sleep function, the radio
 * opener, the disk path provider and the dialog service hooks. The constructor points these
 * process-wide hooks at the fixture's own members, and the destructor swaps in ones that do
 * nothing, because the hooks capture the fixture. A test usually gives the simulator a codeplug,
 * builds a dialog and passes it to Run, then reads what the hooks recorded.
 */
#include "RWDlgFixture.h"
#include "LinkDialogHelpers.h"

#include "app/PasInputDlg.h"
#include "common/Base.h"
#include "common/ShellGlobals.h"
#include "link/RadioCommand.h"
#include "link/RadioDiskPath.h"
#include "link/RadioLink.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/RWDlg.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The scope gets the sub-type whole and its low four bits apart: 18 (0x12) goes in as 18 and 2.
RWDlgFixture::RWDlgFixture(const QString& model, uint8_t subType, int band)
    : fix(model), scope(model, subType, subType & 0x0F, band) {
    SetLinkSleepFunction(&NoSleep);
    m_opener = std::make_unique<ScopedRadioSimulatorOpener>(sim);
    sim.identity.model = model;
    sim.identity.SetBand(band);
    SetRadioDiskPathProvider([this] { return radioPath; });
    LinkDialogServices& services = LinkDialogServices::Current();
    services.askPassword = [this](QWidget* parent, const QString& prompt, QString* password) {
        passwordPrompts << prompt;
        // An empty queue counts as Cancel, so an unscripted prompt still ends instead of blocking
        // in exec.
        const std::optional<QString> answer = passwords.empty() ? std::nullopt : passwords.front();
        if (!passwords.empty()) {
            passwords.pop_front();
        }
        g_strPasswordPrompt = prompt;
        CPasInputDlg dlg(parent);
        // Queued before exec, which blocks: the zero timer fires once the dialog's own event loop
        // runs.
        QTimer::singleShot(0, &dlg, [&dlg, answer] {
            if (answer) {
                QTest::keyClicks(dlg.findChild<QLineEdit*>(QStringLiteral("1980")), *answer);
                QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1048")), Qt::LeftButton);
            } else {
                QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1088")), Qt::LeftButton);
            }
        });
        // The outcome comes back through the two password globals, not through exec's return
        // value.
        dlg.exec();
        *password = g_strPasswordInput;
        return g_bPasswordAccepted != 0;
    };
    services.showResult = [this](QWidget*, const QString& text) { results << text; };
    services.closeAllPages = [this] { ++closeAllPages; };
    services.rebuildForModel = [this] { ++rebuilds; };
    g_pMachineData->SetDefaults();
    g_strCurrentFile = QStringLiteral("/some/file.dat");
    g_bReadNotSaved = 0;
}

RWDlgFixture::~RWDlgFixture() {
    LinkDialogServices& services = LinkDialogServices::Current();
    services.askPassword = [](QWidget*, const QString&, QString*) { return false; };
    services.showResult = [](QWidget*, const QString&) {};
    services.closeAllPages = [] {};
    services.rebuildForModel = [] {};
    SetRadioDiskPathProvider(nullptr);
    CloseRadioDisk();
    if (m_server) {
        m_server->Stop();
        m_server.reset();
    }
    // Unset only when this fixture named the socket; otherwise later tests in the process would
    // inherit it.
    if (m_socketNamed) {
        qunsetenv("RADIO_SIM_SOCKET");
    }
    m_opener.reset();
    SetLinkSleepFunction(nullptr);
    g_strCurrentFile.clear();
}

QByteArray RWDlgFixture::DefaultCodeplug(const std::function<void(CMachineData&)>& change) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.dat"));
    CMachineData image;
    // The defaults and the change go into a copy, so the current image's bytes stay as they are.
    std::memcpy(image.Data(), g_pMachineData->Data(), CMachineData::Size());
    image.SetDefaults();
    if (change) {
        change(image);
    }
    if (!image.SaveToFile(path)) {
        return {};
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    const auto size = static_cast<uint32_t>(bytes.size());
    // Lowest byte first: a size of 0x00012C34 is stored as 34 2C 01 00.
    for (int i = 0; i < 4; ++i) {
        bytes[24 + i] = static_cast<char>(size >> (8 * i) & 0xFF);
    }
    return bytes;
}

void RWDlgFixture::Run(CRWDlg& dlg) {
    dlg.show();
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1841")), Qt::LeftButton);
    // A failed assertion leaves only Run, so the calling test carries on after a timeout.
    ASSERT_TRUE(WaitUntil([&] { return !dlg.IsTransferRunning(); }));
    PageFixture::ProcessEvents();
}

void RWDlgFixture::EndWithTheLastReplyLate(bool write, int lateReads) {
    if (sim.StoredCodeplug().isEmpty()) {
        sim.SetStoredCodeplug(DefaultCodeplug());
    }
    sim.LateReplyTo(CMD_EXIT_PROGRAM, lateReads);
    {
        CRWDlg dlg(nullptr, write);
        Run(dlg);
    }
    ASSERT_EQ(results.size(), 1);
    // Compares only the start, since a reason may follow the text on a second line.
    EXPECT_TRUE(results[0].startsWith(CBase::GetLangText(write ? 232 : 234))) << results[0].toStdString();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
    results.clear();
    fix.Prompts().Clear();
}

void RWDlgFixture::ServeOnSocket() {
    m_socketDir = std::make_unique<QTemporaryDir>();
    const QString path = m_socketDir->filePath(QStringLiteral("radio.sock"));
    m_server = std::make_unique<RadioSimServer>(sim);
    ASSERT_TRUE(m_server->Listen(path));
    m_server->Start();
    UseRadioSimSocket(path);
}

void RWDlgFixture::UseRadioSimSocket(const QString& path) {
    // Without the opener and the path provider, the socket named below is what leads to a radio.
    m_opener.reset();
    SetRadioDiskPathProvider(nullptr);
    qputenv("RADIO_SIM_SOCKET", QFile::encodeName(path));
    m_socketNamed = true;
}

QByteArray RWDlgFixture::ImageBytes() const {
    // Copies the bytes, so a snapshot taken before an exchange keeps its old content for
    // comparison.
    return QByteArray(reinterpret_cast<const char*>(g_pMachineData->Data()),
                      static_cast<qsizetype>(CMachineData::Size()));
}
