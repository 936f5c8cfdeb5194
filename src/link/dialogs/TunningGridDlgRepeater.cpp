// The tuning dialog with the repeater: its alignment record in an 18-row grid, read group by group over the
// repeater link and written as a paced series of set and save lines with the progress window advancing.
#include "link/dialogs/TunningGridDlg.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ModelNames.h"
#include "common/controls/CommProgress.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/PromptService.h"
#include "link/dialogs/LinkDialogServices.h"
#include "repeater/RepeaterLink.h"
#include "repeater/RepeaterTestCodec.h"
#include "repeater/RepeaterTuningSeries.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kRepeaterRows = 18;

// Row captions: a key text or a numbered text.
struct RowCaption {
    LangKey key;
    int text;
};
constexpr RowCaption kCaptions[kRepeaterRows] = {
    {{}, 0},        {"clock128"_key, 0}, {"recv_freq"_key, 0}, {"send_freq"_key, 0}, {"bpf"_key, 0},
    {{}, 5204_txt}, {{}, 5202_txt},      {{}, 5222_txt},       {{}, 5223_txt},       {{}, 5224_txt},
    {{}, 5225_txt}, {{}, 5213_txt},      {{}, 5214_txt},       {{}, 5215_txt},       {{}, 5216_txt},
    {{}, 5206_txt}, {"dcoffset"_key, 0}, {{}, 5207_txt},
};

std::array<uint16_t, 8>* ValueRow(ChcuTuningRecord& r, int row) {
    switch (row) {
    case 4:
        return &r.bpf;
    case 5:
        return &r.powLow;
    case 6:
        return &r.powHigh;
    case 15:
        return &r.devLow;
    case 16:
        return &r.dcOffset;
    case 17:
        return &r.devHigh;
    default:
        return row >= 7 && row <= 14 ? &r.sql[row - 7] : nullptr;
    }
}

RepeaterLink* Link() {
    const LinkDialogServices& services = LinkDialogServices::Current();
    return services.repeaterLink ? services.repeaterLink() : nullptr;
}

} // namespace

std::function<void(int)>& CTunningGridDlg::RepeaterWait() {
    // The window goes on painting through the pauses; the user's input waits until the write has ended.
    static std::function<void(int)> wait = [](int ms) {
        QEventLoop pause;
        QTimer::singleShot(ms, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return wait;
}

bool CTunningGridDlg::IsRepeaterMode() {
    return g_strRadioModel == models::kVTR2160;
}

void CTunningGridDlg::SetUpRepeaterMode() {
    m_pGrid->setEnabled(true);
    m_pFreqGrid->hide();
    for (int id : {kFrequencyBox, kTuningBox}) {
        findChild<QCheckBox*>(QString::number(id))->hide();
    }
    m_pProgress = new CCommProgress(this, false, 14, false, QString());
    m_pProgress->hide();
    // The title tells whether the repeater link is up, checked once a second.
    auto* title = new QTimer(this);
    connect(title, &QTimer::timeout, this, &CTunningGridDlg::ShowRepeaterTitle);
    title->start(1000);
    ShowRepeaterTitle();
}

void CTunningGridDlg::ShowRepeaterTitle() {
    const RepeaterLink* link = Link();
    setWindowTitle(CBase::GetLangText(5264_txt) +
                   LangText(link && link->IsConnected() ? "netok"_key : "netxx"_key));
}

void CTunningGridDlg::ShowRepeaterColumnCaptions(int row) {
    if (row < 1 || row >= kRepeaterRows) {
        return;
    }
    for (int c = 1; c <= 8; ++c) {
        m_pGrid->SetTextMatrix(0, c, row == 1 ? QString() : CBase::GetLangText(5265_txt + c - 1));
    }
}

QString CTunningGridDlg::NormalizeRepeaterCell(const QString& text, int row) {
    const auto clamped = [&](uint64_t max) {
        const auto value = static_cast<uint64_t>(CTuningTable::ParseInteger(text));
        return QString::number(std::min(value, max)); // a negative number is clamped to the maximum
    };
    switch (row) {
    case 1:
    case 15:
    case 17:
        return clamped(65535);
    case 4:
    case 5:
    case 6:
    case 16:
        return clamped(4095);
    case 2:
    case 3:
        return text;
    default:
        return row >= 7 && row <= 14 ? QString::number(CTuningTable::ParseInteger(text)) : text;
    }
}

void CTunningGridDlg::ShowRepeaterRecord() {
    InitTuningGrid(kRepeaterRows);
    m_pGrid->SetRedraw(false);
    m_pGrid->SetTextMatrix(0, 0, QString());
    for (int row = 1; row < kRepeaterRows; ++row) {
        const RowCaption& c = kCaptions[row];
        m_pGrid->SetTextMatrix(row, 0, c.key ? LangText(c.key) : CBase::GetLangText(c.text));
    }
    m_pGrid->SetTextMatrix(1, 1, NormalizeRepeaterCell(QString::number(m_record.clock), 1));
    for (int k = 0; k < 8; ++k) {
        m_pGrid->SetTextMatrix(2, k + 1, QString::asprintf("%.4f", m_record.rxFrequency[k] / 1000000.0));
        m_pGrid->SetTextMatrix(3, k + 1, QString::asprintf("%.4f", m_record.txFrequency[k] / 1000000.0));
        for (int row = 4; row < kRepeaterRows; ++row) {
            m_pGrid->SetTextMatrix(
                row, k + 1, NormalizeRepeaterCell(QString::number((*ValueRow(m_record, row))[k]), row));
        }
    }
    m_pGrid->SetRedraw(true);
}

void CTunningGridDlg::TakeRepeaterRecord() {
    m_record.clock = static_cast<uint32_t>(CTuningTable::ParseInteger(m_pGrid->GetTextMatrix(1, 1)));
    for (int k = 0; k < 8; ++k) {
        const auto hz = [&](int row) {
            const double mhz = m_pGrid->GetTextMatrix(row, k + 1).trimmed().toDouble();
            return static_cast<uint32_t>(std::clamp(mhz * 1000000.0, 0.0, 4294967295.0));
        };
        m_record.rxFrequency[k] = hz(2);
        m_record.txFrequency[k] = hz(3);
        for (int row = 4; row < kRepeaterRows; ++row) {
            (*ValueRow(m_record, row))[k] =
                static_cast<uint16_t>(CTuningTable::ParseInteger(m_pGrid->GetTextMatrix(row, k + 1)));
        }
    }
}

void CTunningGridDlg::ReadRepeaterTuning() {
    RepeaterLink* link = Link();
    if (!link || !link->IsConnected()) {
        Prompt::MessageBox(this, LangText("checkcon"_key));
        return;
    }
    // The record is taken whole or not at all: a group the repeater did not answer, or answered in a form
    // that cannot be read, leaves the record and the grid as they were, so that a write never sends values
    // that were not read from the repeater.
    ChcuTuningRecord read = m_record;
    for (int group : RepeaterTuningSeries::kReadGroups) {
        using Result = RepeaterTuningSeries::QueryResult;
        const Result result = RepeaterTuningSeries::QueryGroup(*link, group, read);
        if (result == Result::Ok) {
            continue;
        }
        const QString name = QString::fromLatin1(RepeaterTestCodec::QueryName(group));
        if (result == Result::NoLink) {
            if (!link->ToldWhyDown()) { // the link told why it went down meanwhile
                Prompt::MessageBox(this, LangText("checkcon"_key));
            }
        } else if (result == Result::Malformed) {
            Prompt::MessageBox(this, LangText("badreply"_key) + QLatin1Char(' ') + name);
        } else {
            Prompt::MessageBox(this, CBase::GetLangText(81300_txt).arg(name));
        }
        return;
    }
    m_record = read;
    ShowRepeaterRecord();
    MarkWritten();
    Prompt::MessageBox(this, CBase::GetLangText(235_txt));
}

void CTunningGridDlg::WriteRepeaterTuning() {
    RepeaterLink* link = Link();
    if (!link || !link->IsConnected()) {
        Prompt::MessageBox(this, LangText("checkcon"_key));
        return;
    }
    CommitTuningEdit();
    TakeRepeaterRecord();
    m_pProgress->SetPos(0, QStringLiteral(" "));
    m_pProgress->show();
    RepeaterTuningSeries::WritePacing pacing;
    pacing.wait = RepeaterWait();
    pacing.progress = [this](int position) {
        m_pProgress->SetPos(position, QStringLiteral(" "));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const RepeaterTuningSeries::WriteResult result = RepeaterTuningSeries::Write(*link, m_record, pacing);
    m_pProgress->Finish();
    switch (result) {
    case RepeaterTuningSeries::WriteResult::Done:
        MarkWritten();
        Prompt::MessageBox(this, CBase::GetLangText(233_txt));
        break;
    case RepeaterTuningSeries::WriteResult::NoLink:
        if (!link->ToldWhyDown()) { // the link told why it went down meanwhile
            Prompt::MessageBox(this, LangText("checkcon"_key));
        }
        break;
    case RepeaterTuningSeries::WriteResult::LinkLost:
    case RepeaterTuningSeries::WriteResult::SendFailed:
        // Some lines have gone out: the repeater may keep a table that is neither the old one nor this.
        Prompt::MessageBox(this, CBase::GetLangText(97520_txt));
        break;
    }
}
