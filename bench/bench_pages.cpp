// Every settings page open on the fullest codeplug: the program starts on a copy of its program folder with
// the largest model, the fullest codeplug becomes its image and every page of the program is opened. Prints
// the resident memory before the first page and with all pages open, against the image size; then the cost
// of a page switch between two record pages (each keeps a Cancel point), as a whole (the pages write back
// and reload, the window repaints) and the Cancel point's own share (leaving and returning), against a plain
// copy of the image. Run it with QT_QPA_PLATFORM=offscreen or under xvfb-run; --brief switches a few times
// only. A page that does not open or a message shown on the way makes the run fail: it would measure
// something else.
#include "FullestCodeplug.h"
#include "PlainCopy.h"
#include "ProgramFolder.h"
#include "app/MainFrame.h"
#include "app/PageFactories.h"
#include "app/VorlApp.h"
#include "codeplug/ModelTraits.h"
#include "common/controls/PromptService.h"
#include "ui/CancelPoint.h"
#include "ui/ImageCopy.h"
#include "ui/RecordPage.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr const char* kModel = "NB305D";
constexpr int kSubType = 20;
// --brief (the test command's short run) switches a few times only.
int g_switches = 200;
int g_pointSwitches = 2000;
constexpr const char* kSwitchPages[] = {"C5TStatusFrm", "CZoneSettingFrm"};

double MiB(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// The resident set of this process in bytes.
double ResidentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024.0;
        }
    }
    return 0;
}

bool WriteSystemIni(const QString& folder) {
    QFile ini(folder + QStringLiteral("/system.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const int kind = ModelKindOf(QString::fromLatin1(kModel)) == ModelKind::Mobile ? 1 : 0;
    ini.write(QStringLiteral("[language]\nlanguage=1\n[default]\nradio_kind=%1\nradio_model=%2\n"
                             "radio_SubType=%3\nradio_FreqNo=1\nradio_MinRxFreq=400\nradio_MaxRxFreq=470\n")
                  .arg(kind)
                  .arg(QLatin1String(kModel))
                  .arg(kSubType)
                  .toUtf8());
    return true;
}

// The fullest codeplug becomes the program's image (its builder sets the model globals of the benchmarks'
// largest model, the program folder stays the program's).
void UseFullestCodeplug() {
    const QString appDir = g_strAppDir;
    const std::unique_ptr<CMachineData> fullest = FullestCodeplug();
    g_strAppDir = appDir;
    std::memcpy(g_pMachineData->Data(), fullest->Data(), CMachineData::Size());
    g_bDataModified = 0;
}

// Messages the pages show on the way (none is expected) are kept and answered as Esc answers them.
class CountingAnswerer : public Prompt::IAnswerer {
public:
    int Message(const Prompt::MessageRequest& request) override {
        if (shown.isEmpty() || shown.back() != request.text) {
            shown << request.text;
        }
        return Prompt::EscapeAnswer(request.buttons);
    }
    QString File(const Prompt::FileRequest&) override { return {}; }

    QStringList shown;
};

double NsPer(double ns, int count) {
    return ns / static_cast<double>(count);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) {
            g_switches = 4;
            g_pointSwitches = 20;
        }
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !CopyProgramFolder(QStringLiteral(VORL_BIN_DIR), folder.path()) ||
        !WriteSystemIni(folder.path())) {
        std::fprintf(stderr, "cannot prepare the program folder from %s\n", VORL_BIN_DIR);
        return 1;
    }
    QApplication app(argc, argv);
    CVorlApp vorl;
    if (!vorl.InitInstance(folder.path())) {
        return 1;
    }
    CMainFrame* frame = vorl.MainFrame();
    CountingAnswerer answerer;
    Prompt::SetAnswerer(&answerer);
    UseFullestCodeplug();
    QApplication::processEvents();

    const double image = static_cast<double>(CMachineData::Size());
    const double before = ResidentBytes();
    int opened = 0;
    int withCancelPoint = 0;
    QStringList notOpened;
    for (const PageFactories::Row& row : PageFactories::All()) {
        CSettingsPage* page = frame->OpenPage(QLatin1String(row.pageClass));
        QApplication::processEvents();
        opened += page != nullptr;
        withCancelPoint += qobject_cast<CRecordPage*>(page) != nullptr;
        if (!page) {
            notOpened << QLatin1String(row.pageClass);
        }
    }
    const double open = ResidentBytes();
    if (opened == 0 || withCancelPoint == 0) {
        std::fprintf(stderr, "no page opened\n");
        return 1;
    }
    std::printf("image %.2f MiB; %d pages open (%d record pages with a Cancel point)\n", MiB(image), opened,
                withCancelPoint);
    std::printf("resident: %.1f MiB before the first page, %.1f MiB with every page open: +%.1f MiB = %.1f "
                "images\n",
                MiB(before), MiB(open), MiB(open - before), (open - before) / image);
    std::printf("Cancel points hold %.2f MiB = %.2f images\n",
                MiB(static_cast<double>(CImageCopy::BytesHeld())),
                static_cast<double>(CImageCopy::BytesHeld()) / image);

    // A page switch as the user makes it: the other page brought forward through the main frame.
    for (const char* pageClass : kSwitchPages) {
        frame->OpenPage(QLatin1String(pageClass));
        QApplication::processEvents();
    }
    double cpu = BenchClock::CpuNs();
    double wall = BenchClock::WallNs();
    for (int i = 0; i < g_switches; ++i) {
        if (!frame->OpenPage(QLatin1String(kSwitchPages[i % 2]))) {
            notOpened << QLatin1String(kSwitchPages[i % 2]);
        }
        QApplication::processEvents();
    }
    cpu = BenchClock::CpuNs() - cpu;
    wall = BenchClock::WallNs() - wall;
    std::printf("page switch: %.3f ms CPU, %.3f ms wall\n", NsPer(cpu, g_switches) / 1e6,
                NsPer(wall, g_switches) / 1e6);

    // The Cancel point's share of a switch (the page leaves, then returns) against a plain copy of the image.
    CCancelPoint point;
    point.Take(CAreaSet{FIVE_TONE_STATUS_TABLE});
    double pointNs = BenchClock::CpuNs();
    for (int i = 0; i < g_pointSwitches; ++i) {
        point.Leave();
        point.Return();
    }
    pointNs = NsPer(BenchClock::CpuNs() - pointNs, g_pointSwitches);
    std::vector<uint8_t> copy(CMachineData::Size());
    double copyNs = BenchClock::CpuNs();
    for (int i = 0; i < g_pointSwitches; ++i) {
        std::memcpy(copy.data(), g_pMachineData->Data(), copy.size());
        asm volatile("" : : "r"(copy.data()) : "memory");
    }
    copyNs = NsPer(BenchClock::CpuNs() - copyNs, g_pointSwitches);
    std::printf(
        "Cancel point, leave and return: %.1f us CPU; a plain copy of the image: %.1f us (x_copy %.2f)\n",
        pointNs / 1e3, copyNs / 1e3, pointNs / copyNs);

    frame->OnCloseAllWindows();
    g_bDataModified = 0; // no save question at the end
    frame->close();
    vorl.ExitInstance();
    Prompt::SetAnswerer(nullptr);
    for (const QString& text : answerer.shown) {
        std::fprintf(stderr, "message shown on the way: %s\n", qPrintable(text));
    }
    for (const QString& pageClass : notOpened) {
        std::fprintf(stderr, "page not opened: %s\n", qPrintable(pageClass));
    }
    return answerer.shown.isEmpty() && notOpened.isEmpty() ? 0 : 1;
}
