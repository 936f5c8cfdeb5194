/*
 * Edits a VoiceClipTable in memory and turns it into group images for the radio. listA holds the
 * groups on offer, listB the picked ones, and clips[i] belongs to listB[i], so tabs, list rows and
 * arrays share one index as long as the filled entries stand at the front. Handlers change m_table
 * first and then redraw from it through FillControls or ShowSlot. m_baseline is the table as last
 * opened, saved or newly made; OnExit compares the two. OnWrite checks the whole table, opens the
 * radio disk and hands the images to the job, and OnWriteFinished joins the worker.
 */
#include "link/dialogs/CVBTDlg.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"
#include "common/controls/SettingsStore.h"
#include "common/controls/UfAppUi.h"
#include "common/controls/UiHelpers.h"
#include "link/RadioDiskPath.h"
#include "link/RadioLink.h"
#include "link/dialogs/LinkDialogServices.h"
#include "link/dialogs/VoiceClipCheck.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The order counts here: GroupCaptions hands the captions on in this order, and OnWrite gives that
// list to VoiceGroupCode to turn a group's caption into its code.
constexpr int kCaptionTexts[VoiceClipTable::kGroups] = {7402_txt, 7403_txt, 7406_txt, 7407_txt, 7412_txt,
                                                        7411_txt, 7410_txt, 7405_txt, 7414_txt};
constexpr int kPathColumn = 1;
// A group image of 512,000 bytes makes 1000 blocks, the range the job's Progress runs through for
// each group.
constexpr int kBlocksPerGroup = kVoiceGroupBytes / 512;

QString Text(int id) {
    return CBase::GetLangText(id);
}

QTreeWidget* MakeList(QWidget* parent, const char* id) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(id));
    list->setColumnCount(2);
    list->setHeaderLabels({Text(7417_txt), Text(7418_txt)});
    list->setColumnWidth(0, 50);
    list->setColumnWidth(1, 100);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    return list;
}

// Rebuilds the rows from the table and leaves out records without a number. A row equals its array
// index only while no gap stands between filled records, and OnPick and OnPutBack rely on that.
void FillList(QTreeWidget* list, const std::array<VoiceClipTable::Group, VoiceClipTable::kGroups>& groups) {
    list->clear();
    for (const VoiceClipTable::Group& group : groups) {
        if (!group.number.isEmpty()) {
            list->addTopLevelItem(new QTreeWidgetItem(QStringList{group.number, group.caption}));
        }
    }
}

// Removes entry i of a list of records and closes the gap; the last record becomes empty.
template <typename T, size_t N>
void RemoveAt(std::array<T, N>& items, size_t i) {
    // The test k + 1 < N keeps the read inside the array. With N = 9 and i = 7 one copy moves
    // entry 8 down; with i = 8 nothing is copied and only the reset below runs.
    for (size_t k = i; k + 1 < N; ++k) {
        items[k] = items[k + 1];
    }
    items[N - 1] = T{};
}

// A blank line between the clips a message names, each with what is wrong with it.
const QString kBetweenClips = QStringLiteral("\n\n");

// A message names this many clips at most, and then how many more there are, so that its box fits the screen.
constexpr qsizetype kNamedClips = 5;

// The message's own words, then the first clips of the list and how many more there are.
QString ClipListMessage(int heading, const QStringList& clips) {
    // first() must not be asked for more than the list holds, hence the min. With 8 clips, 5 are
    // named and the closing line says 3 more; with 5 or fewer there is no closing line.
    QString message =
        Text(heading) + kBetweenClips + clips.first(std::min(clips.size(), kNamedClips)).join(kBetweenClips);
    if (clips.size() > kNamedClips) {
        message += kBetweenClips + Text(99200_txt).arg(clips.size() - kNamedClips);
    }
    return message;
}

// A clip named for the user: its group's caption, its number (1 to 16) and its file.
QString ClipEntry(const QString& caption, int clip, const QString& path) {
    return Text(98504_txt).arg(caption).arg(clip).arg(Prompt::BoxPath(path));
}

// Items listed as the language lists them ("3, 7, 9").
QString ListText(const QStringList& items) {
    QString list;
    for (const QString& item : items) {
        // The two-argument arg fills both markers in one pass, so a percent sequence in a file
        // name already in the list is not taken for a marker.
        list = list.isEmpty() ? item : Text(98508_txt).arg(list, item);
    }
    return list;
}

QString NumberList(const QList<int>& numbers) {
    QStringList items;
    for (int n : numbers) {
        items << QString::number(n);
    }
    return ListText(items);
}

// A batch add that could look at no WAV file: the folder holds none, or the folder cannot be read (why).
QString NothingToLookAt(const QString& folder) {
    const QString where = u'\n' + Text(98961_txt).arg(Prompt::BoxPath(folder));
    // An empty reason means that the folder could be read, so it simply holds no WAV file.
    const QString reason = FolderReadFailureReason(folder);
    return reason.isEmpty() ? Text(98960_txt) + where : Text(99120_txt) + where + u'\n' + reason;
}

// The clip number a batch file's title names (1 to 16); 0 when it names none.
int ClipNumber(const QFileInfo& file) {
    bool number = false;
    // The whole title up to the last dot must be a number: 7.wav and 07.wav both give 7, while
    // 17.wav, 7a.wav and 7.new.wav give 0.
    const int n = file.completeBaseName().toInt(&number);
    return number && n >= 1 && n <= VoiceClipTable::kClips ? n : 0;
}

// Counts the records that have a number. With no gaps this is also the index of the first free
// record, which is how OnPick and OnPutBack use it.
template <typename T, size_t N>
int Count(const std::array<T, N>& groups) {
    int n = 0;
    for (const auto& g : groups) {
        n += g.number.isEmpty() ? 0 : 1;
    }
    return n;
}

} // namespace

QStringList CCVBTDlg::GroupCaptions() {
    QStringList captions;
    for (int text : kCaptionTexts) {
        captions << Text(text);
    }
    return captions;
}

CCVBTDlg::CCVBTDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("490"));
    setWindowTitle(Text(7400_txt));
    m_pListA = MakeList(this, "1015");
    m_pListB = MakeList(this, "1016");
    auto* pick = new QPushButton(QStringLiteral(">>"), this);
    pick->setObjectName(QStringLiteral("1001"));
    auto* putBack = new QPushButton(QStringLiteral("<<"), this);
    putBack->setObjectName(QStringLiteral("1002"));
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QStringLiteral("1006"));
    m_pGrid = new QTableWidget(VoiceClipTable::kClips, 4, this);
    m_pGrid->setObjectName(QStringLiteral("1005"));
    m_pGrid->setHorizontalHeaderLabels({Text(7417_txt), Text(7419_txt), Text(7420_txt), Text(7421_txt)});
    m_pGrid->verticalHeader()->hide();
    m_pGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (auto [column, width] : {std::pair{0, 33}, {1, 307}, {2, 80}, {3, 100}}) {
        m_pGrid->setColumnWidth(column, width);
    }
    // A child of the viewport, not of the dialog, so that the cell rectangle from visualRect can
    // be used as its geometry without converting coordinates.
    m_pChoose = new QPushButton(QStringLiteral("..."), m_pGrid->viewport());
    m_pChoose->setObjectName(QStringLiteral("1013"));
    m_pChoose->hide();
    auto* batchAdd = new QPushButton(Text(7401_txt), this);
    batchAdd->setObjectName(QStringLiteral("1018"));
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("1481"));
    m_pNew = new QPushButton(Text(7422_txt), this);
    m_pNew->setObjectName(QStringLiteral("1019"));
    m_pOpen = new QPushButton(Text(7423_txt), this);
    m_pOpen->setObjectName(QStringLiteral("1521"));
    m_pSave = new QPushButton(Text(7424_txt), this);
    m_pSave->setObjectName(QStringLiteral("1522"));
    m_pWrite = new QPushButton(Text(7425_txt), this);
    m_pWrite->setObjectName(QStringLiteral("1011"));
    m_pExit = new QPushButton(Text(7426_txt), this);
    m_pExit->setObjectName(QStringLiteral("1012"));
    auto* help = new QPushButton(Text(90040_txt), this);
    help->setObjectName(QStringLiteral("1043"));
    // Push buttons in a QDialog are auto-default, so Enter would press one of them. The search
    // must come after the last button is made; it also finds the chooser button inside the grid.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(pick);
    moves->addWidget(putBack);
    moves->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(m_pListA);
    lists->addLayout(moves);
    lists->addWidget(m_pListB);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {batchAdd, m_pNew, m_pOpen, m_pSave, m_pWrite, m_pExit, help}) {
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pGrid, 1);
    layout->addWidget(m_pProgress);
    layout->addLayout(buttons);
    // Its grid scrolls: on a small screen the dialog is as large as the screen allows, its buttons on it.
    UiHelpers::FitToScreen(this, QSize(640, 720));

    connect(pick, &QPushButton::clicked, this, &CCVBTDlg::OnPick);
    connect(putBack, &QPushButton::clicked, this, &CCVBTDlg::OnPutBack);
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int tab) { ShowSlot(tab); });
    // The caption links a picked group to its tab: the click looks for the tab with the same text
    // as the row's second column.
    connect(m_pListB, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        for (int tab = 0; tab < m_pTabs->count(); ++tab) {
            if (m_pTabs->tabText(tab) == item->text(1)) {
                m_pTabs->setCurrentIndex(tab);
            }
        }
    });
    connect(m_pGrid, &QTableWidget::cellClicked, this, &CCVBTDlg::OnPathCellClicked);
    connect(m_pChoose, &QPushButton::clicked, this, &CCVBTDlg::OnChooseClip);
    connect(batchAdd, &QPushButton::clicked, this, &CCVBTDlg::OnBatchAdd);
    connect(m_pNew, &QPushButton::clicked, this, &CCVBTDlg::OnNew);
    connect(m_pOpen, &QPushButton::clicked, this, &CCVBTDlg::OnOpen);
    connect(m_pSave, &QPushButton::clicked, this, &CCVBTDlg::OnSave);
    connect(m_pWrite, &QPushButton::clicked, this, &CCVBTDlg::OnWrite);
    connect(m_pExit, &QPushButton::clicked, this, &CCVBTDlg::OnExit);
    connect(help, &QPushButton::clicked, this, [] { CUfAppUi::ShowHelpTopic(Text(92061_txt)); });

    m_pJob = std::make_unique<CVoiceWriteJob>();
    // Progress and GroupStarted are emitted on the worker thread; the automatic connection notices
    // the other thread and queues them, so the widgets are touched only on their own thread.
    connect(m_pJob.get(), &CVoiceWriteJob::Progress, m_pProgress, &QProgressBar::setValue);
    connect(m_pJob.get(), &CVoiceWriteJob::GroupStarted, this, [this](int group) {
        m_pProgress->setValue(0);
        m_pTabs->setCurrentIndex(group);
    });
    // Queued, so that OnWriteFinished, which opens a message box, runs from the event loop and not
    // inside the emit.
    connect(m_pJob.get(), &CVoiceWriteJob::Finished, this, &CCVBTDlg::OnWriteFinished, Qt::QueuedConnection);

    // There are three ways to start. Without a stored path, or with a file that is gone, a new
    // table appears without a word. A file that opens becomes the table. A file that is there but
    // does not open gives a new table and a message.
    const QString last = CBase::ReadIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")).trimmed();
    // OpenFrom sets m_strPath only when it succeeds, so an empty m_strPath further down tells that
    // the stored file was not taken.
    if (last.isEmpty() || !CBase::FileExists(last) || !OpenFrom(last)) {
        m_table = VoiceClipTable::New(GroupCaptions());
        m_baseline = m_table;
    }
    // A last table that is there but does not open is refused with Open's words.
    if (!last.isEmpty() && m_strPath.isEmpty() && CBase::FileExists(last)) {
        m_strRefusedLast = last;
        m_strStartMessage = Text(207_txt) + QStringLiteral("\n\n") + Text(98509_txt) + u'\n' + last;
    }
    FillControls();
    CUfAppUi::ApplyUiFont(this);
}

// Ends the job while the table and the widgets its signals reach still exist. A write under way is
// waited for, not cut short, because Run switches honoursStop off.
CCVBTDlg::~CCVBTDlg() {
    m_pJob.reset(); // joins a running write
}

int CCVBTDlg::PickedCount() const {
    return Count(m_table.listB);
}

// Redraws both lists, the tabs and the grid from m_table and always ends on the first tab. A
// caller that wants another tab must select it afterwards, as OnPick and OnPutBack do.
void CCVBTDlg::FillControls() {
    FillList(m_pListA, m_table.listA);
    FillList(m_pListB, m_table.listB);
    // Without the blocker, removing and adding tabs would emit currentChanged and run ShowSlot
    // again and again on a half-built tab bar.
    const QSignalBlocker block(m_pTabs);
    while (m_pTabs->count() > 0) {
        m_pTabs->removeTab(0);
    }
    for (const VoiceClipTable::Group& group : m_table.listB) {
        if (!group.number.isEmpty()) {
            m_pTabs->addTab(group.caption);
        }
    }
    m_pTabs->setCurrentIndex(m_pTabs->count() > 0 ? 0 : -1);
    // The blocked signal cannot refresh the grid, so it is done by hand. With no tabs, ShowSlot(0)
    // shows empty rows.
    ShowSlot(0);
}

// Fills the grid with the 16 clips of one picked group. A tab outside the bar, such as -1 when
// nothing is picked, gives rows with a number and nothing else. setItem takes ownership of each
// new item and deletes the one it replaces.
void CCVBTDlg::ShowSlot(int tab) {
    // The button sits on a cell of the tab shown before and would otherwise stay there.
    m_pChoose->hide();
    const bool any = tab >= 0 && tab < m_pTabs->count();
    for (int row = 0; row < VoiceClipTable::kClips; ++row) {
        const VoiceClipTable::Clip clip =
            any ? m_table.clips[static_cast<size_t>(tab)][static_cast<size_t>(row)] : VoiceClipTable::Clip{};
        const QStringList cells = {QString::number(row + 1), clip.path, clip.size, clip.status};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column != kPathColumn) {
                item->setTextAlignment(Qt::AlignCenter);
            }
            m_pGrid->setItem(row, column, item);
        }
    }
}

// Moves the selected group, or the first one when none is selected, from listA to the end of
// listB. Its clips need no change here, because OnPutBack closes the gap in clips as well and
// leaves the entry after the last picked group blank.
void CCVBTDlg::OnPick() {
    QTreeWidgetItem* item = m_pListA->currentItem() ? m_pListA->currentItem() : m_pListA->topLevelItem(0);
    if (!item || PickedCount() >= VoiceClipTable::kGroups || item->text(1).isEmpty()) {
        return;
    }
    // The row must be read before FillControls, which deletes the list items.
    const auto index = static_cast<size_t>(m_pListA->indexOfTopLevelItem(item));
    m_table.listB[static_cast<size_t>(PickedCount())] = m_table.listA[index];
    RemoveAt(m_table.listA, index);
    // FillControls goes back to the first tab, so the tab in view is remembered. Before the first
    // pick there is none and the index is -1, which max turns into 0.
    const int tab = m_pTabs->currentIndex();
    FillControls();
    m_pTabs->setCurrentIndex(std::max(tab, 0));
}

// Moves the selected group, or the last picked one, back to the end of listA, not to its former
// place. With nothing picked, topLevelItem(-1) gives null and the method returns.
void CCVBTDlg::OnPutBack() {
    const int picked = PickedCount();
    QTreeWidgetItem* item =
        m_pListB->currentItem() ? m_pListB->currentItem() : m_pListB->topLevelItem(picked - 1);
    if (!item || item->text(1).isEmpty()) {
        return;
    }
    const auto index = static_cast<size_t>(m_pListB->indexOfTopLevelItem(item));
    m_table.listA[static_cast<size_t>(Count(m_table.listA))] = m_table.listB[index];
    RemoveAt(m_table.listB, index);
    // The clips must move together with listB, or each group behind the one put back would show
    // and send its neighbour's files. The files assigned to the group put back are dropped.
    RemoveAt(m_table.clips, index);
    FillControls();
    if (m_pTabs->count() > 0) {
        // Stays at the same position, or at the new last tab when the last one went: with four
        // tabs and index 3 removed, min(3, 2) selects tab 2.
        m_pTabs->setCurrentIndex(std::min(static_cast<int>(index), m_pTabs->count() - 1));
    }
}

void CCVBTDlg::OnPathCellClicked(int row, int column) {
    if (column != kPathColumn) {
        m_pChoose->hide();
        return;
    }
    // OnChooseClip has no row of its own and fills the one kept here.
    m_nRow = row;
    const QRect cell = m_pGrid->visualRect(m_pGrid->model()->index(row, column));
    // A tenth of the cell, but at least 24 pixels: a path column 307 wide gives 30. The button is
    // then laid against the cell's right edge.
    const int width = std::max(24, cell.width() / 10);
    m_pChoose->setGeometry(cell.right() - width, cell.top(), width, cell.height());
    m_pChoose->show();
}

void CCVBTDlg::OnChooseClip() {
    if (PickedCount() == 0) {
        Prompt::MessageBox(this, Text(7429_txt));
        return;
    }
    const QString path =
        Prompt::OpenFile(this, QStringLiteral("wav"), Text(7427_txt) + QStringLiteral("(*.wav)|*.wav|"));
    // m_nRow is -1 until a path cell has been clicked, and both it and the tab index are cast to
    // size_t below, where -1 would become a huge index.
    if (path.isEmpty() || m_nRow < 0 || m_pTabs->currentIndex() < 0) {
        return;
    }
    const VoiceClipCheck clip = VoiceClipCheck::Of(path);
    if (!clip.Taken()) {
        // Three cases in order: a file that cannot be read, a WAV of the wrong format with a
        // heading above its reason, and a clip refused for something else, which shows the reason
        // alone.
        Prompt::MessageBox(this, !clip.read             ? ReadFailureMessage(207_txt, path)
                                 : clip.FormatRefused() ? Text(7436_txt) + u'\n' + clip.Reason()
                                                        : clip.Reason());
        return;
    }
    // Only the path and two display texts go into the table. The samples are not kept; OnWrite
    // reads the file again.
    m_table.clips[static_cast<size_t>(m_pTabs->currentIndex())][static_cast<size_t>(m_nRow)] = {
        path, QString::number(clip.fileSize), Text(7428_txt)};
    ShowSlot(m_pTabs->currentIndex());
}

// Fills the clips of the tab in view from a folder, taking the clip number from each file's title.
// It goes over the files twice: first to collect which files name which clip, then to judge them.
void CCVBTDlg::OnBatchAdd() {
    if (PickedCount() == 0) {
        Prompt::MessageBox(this, Text(7429_txt));
        return;
    }
    const QString folder = LinkDialogServices::Current().chooseFolder(this);
    const int tab = m_pTabs->currentIndex();
    if (folder.isEmpty() || tab < 0) {
        return;
    }
    // Every WAV file of the folder is looked at, hidden ones and those that are no regular file included.
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.wav")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty()) {
        Prompt::MessageBox(this, NothingToLookAt(folder));
        return;
    }
    // The files that name each clip: a clip named by more than one file takes none of them.
    std::array<QStringList, VoiceClipTable::kClips> naming;
    // Collected before any file is judged, so that an earlier file already knows of a later rival:
    // 7.wav and 07.wav both land at index 6 and both are refused.
    for (const QFileInfo& file : files) {
        if (const int n = ClipNumber(file)) {
            naming[static_cast<size_t>(n - 1)] << file.fileName();
        }
    }
    // Every clip is judged as the chooser judges one; a clip the radio cannot take keeps what it had. The
    // files that fill no clip are named, in the folder's order, with why (the first few, and how many more).
    auto& clips = m_table.clips[static_cast<size_t>(tab)];
    QStringList refused;
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        const int n = ClipNumber(file);
        if (n == 0) {
            refused << Prompt::BoxPath(path) + u'\n' + Text(99123_txt);
            continue;
        }
        const QString entry = ClipEntry(m_pTabs->tabText(tab), n, path) + u'\n';
        if (QStringList others = naming[static_cast<size_t>(n - 1)]; others.size() > 1) {
            // others is a copy, so each file is told of its rivals without itself while naming
            // stays whole for the next one.
            others.removeOne(file.fileName());
            refused << entry + Text(99124_txt).arg(ListText(others));
            continue;
        }
        const VoiceClipCheck clip = VoiceClipCheck::Of(path);
        if (!clip.Taken()) {
            refused << entry + clip.Reason();
            continue;
        }
        clips[static_cast<size_t>(n - 1)] = {path, QString::number(clip.fileSize), Text(7428_txt)};
    }
    // The files taken are in the table already, so they show behind the message about the refused
    // ones.
    ShowSlot(tab);
    if (!refused.isEmpty()) {
        Prompt::MessageBox(this, ClipListMessage(98506_txt, refused));
    }
}

void CCVBTDlg::OnNew() {
    m_table = VoiceClipTable::New(GroupCaptions());
    m_baseline = m_table;
    m_strPath.clear();
    // With this path left in place, OnExit would store it again and undo the emptied setting
    // written below.
    m_strRefusedLast.clear();
    SettingsStore::Store(this, {{QStringLiteral("cvbt"), QStringLiteral("file_path"), QString()}});
    FillControls();
}

// Reads into a local table and assigns the members only at the end, so a failure leaves table,
// baseline and path as they were. The file must have exactly kSize bytes before it is parsed.
bool CCVBTDlg::OpenFrom(const QString& path) {
    QFile file;
    std::optional<VoiceClipTable> table;
    if (RegularFile::Open(file, path) && file.size() == VoiceClipTable::kSize) {
        table = VoiceClipTable::FromBytes(file.read(VoiceClipTable::kSize));
    }
    if (!table) {
        return false;
    }
    m_table = *table;
    m_baseline = *table;
    m_strPath = path;
    return true;
}

void CCVBTDlg::OnOpen() {
    const QString path =
        Prompt::OpenFile(this, QStringLiteral("asd"), Text(7435_txt) + QStringLiteral("(*.asd)|*.asd|"));
    if (path.isEmpty()) {
        return;
    }
    if (!OpenFrom(path)) {
        // The table stays as it was; a file that reads is no table of the tool.
        const QString reason = ReadFailureReason(path);
        // A read failure has a reason of its own; without one, the file could be read and its
        // content is what was refused.
        Prompt::MessageBox(this, reason.isEmpty() ? ContentFailureMessage(207_txt, path, 98964_txt)
                                                  : ReadFailureMessage(207_txt, path));
        return;
    }
    FillControls();
}

// Path and baseline change only after the file has been replaced, so after a failed save OnExit
// still sees unsaved edits and asks.
bool CCVBTDlg::SaveTo(const QString& path) {
    if (const SafeWrite::Outcome written = SafeWrite::ReplaceFile(path, m_table.ToBytes()); !written) {
        Prompt::MessageBox(this, WriteFailureMessage(214_txt, written)); // the file stays as it was
        return false;
    }
    m_strPath = path;
    m_baseline = m_table;
    return true;
}

bool CCVBTDlg::OnSave() {
    const QString path =
        Prompt::SaveFile(this, QStringLiteral("asd"), Text(7435_txt) + QStringLiteral("(*.asd)|*.asd|"));
    return !path.isEmpty() && SaveTo(path);
}

// Covers the buttons that would start a second write, leave the tool or swap the table. The worker
// holds finished images and does not read m_table.
void CCVBTDlg::SetButtonsEnabled(bool enabled) {
    for (QPushButton* button : {m_pWrite, m_pExit, m_pNew, m_pOpen, m_pSave}) {
        button->setEnabled(enabled);
    }
}

// Goes from the cheap checks to the costly ones: something picked, a code for each group, a file
// for each clip, then every file read and judged. Only then is the radio disk opened, so a table
// with a fault in it leaves the radio alone.
void CCVBTDlg::OnWrite() {
    const int picked = PickedCount();
    if (picked == 0) {
        Prompt::MessageBox(this, Text(7431_txt));
        return;
    }
    const QStringList captions = GroupCaptions();
    for (int g = 0; g < picked; ++g) {
        if (VoiceGroupCode(m_table.listB[static_cast<size_t>(g)].caption, captions) < 0) {
            // A group the radio knows no code for (a table saved in the other language) is not sent.
            Prompt::MessageBox(this, Text(7431_txt));
            return;
        }
    }
    // Every clip needs a file: each group names the clips that lack one.
    QStringList withoutFile;
    for (int g = 0; g < picked; ++g) {
        QList<int> numbers;
        for (int e = 0; e < VoiceClipTable::kClips; ++e) {
            if (m_table.clips[static_cast<size_t>(g)][static_cast<size_t>(e)].path.isEmpty()) {
                // Clips are numbered from 1 for the user, so index 0 is reported as 1.
                numbers << e + 1;
            }
        }
        if (!numbers.isEmpty()) {
            withoutFile << Text(98507_txt).arg(m_table.listB[static_cast<size_t>(g)].caption,
                                               NumberList(numbers));
        }
    }
    if (!withoutFile.isEmpty()) {
        Prompt::MessageBox(this, Text(7430_txt) + u'\n' + withoutFile.join(u'\n'));
        return;
    }
    // Every clip is judged again, also one that came from a table file or changed since it was added: a clip
    // the radio cannot take (or that cannot be read any more) would go out as silence or noise. The write
    // stops before anything is sent and names such clips with what is wrong with each.
    std::vector<CVoiceWriteJob::Group> groups;
    QStringList refused;
    for (int g = 0; g < picked; ++g) {
        const VoiceClipTable::Group& group = m_table.listB[static_cast<size_t>(g)];
        std::array<QByteArray, VoiceClipTable::kClips> samples;
        for (int e = 0; e < VoiceClipTable::kClips; ++e) {
            const QString& path = m_table.clips[static_cast<size_t>(g)][static_cast<size_t>(e)].path;
            const VoiceClipCheck clip = VoiceClipCheck::Of(path);
            if (!clip.Taken()) {
                refused << ClipEntry(group.caption, e + 1, path) + u'\n' + clip.Reason();
            }
            // Stored for a refused clip too, which does no harm: one entry in refused ends the
            // method before the images are used.
            samples[static_cast<size_t>(e)] = clip.wav.samples;
        }
        // The first loop has ruled out negative codes, which the cast would change into
        // valid-looking bytes, -1 into 255 for example.
        groups.push_back(
            {static_cast<uint8_t>(VoiceGroupCode(group.caption, captions)), BuildVoiceGroupImage(samples)});
    }
    if (!refused.isEmpty()) {
        Prompt::MessageBox(this, ClipListMessage(98505_txt, refused));
        return;
    }
    const QString radio = FirstRadioDiskPath();
    if (radio.isEmpty() || !OpenRadioDisk(radio)) {
        Prompt::MessageBox(this, Text(80016_txt), QStringLiteral("Error"), Prompt::kOk, Prompt::kInformation);
        return;
    }
    SetButtonsEnabled(false);
    m_pProgress->setRange(0, kBlocksPerGroup);
    m_pProgress->setValue(0);
    // The worker clears its own running flag before Finished arrives. This flag covers the time
    // between, so IsWriting stays true until OnWriteFinished has joined the thread.
    m_bWriting = true;
    m_pJob->Start(std::move(groups));
}

void CCVBTDlg::OnWriteFinished(CVoiceWriteJob::Outcome outcome) {
    // By now the worker has at most the tail of its function to run, so the join hardly waits.
    m_pJob->Join();
    m_bWriting = false;
    SetButtonsEnabled(true);
    switch (outcome) {
    case CVoiceWriteJob::Outcome::AllWritten:
        Prompt::MessageBox(this, Text(90045_txt));
        break;
    case CVoiceWriteJob::Outcome::SomeFailed:
        Prompt::MessageBox(this, Text(90046_txt));
        break;
    case CVoiceWriteJob::Outcome::CommandRefused:
        Prompt::MessageBox(this, Text(90050_txt));
        break;
    }
}

// The one way out of the dialog, shared by the Exit button, Escape and the close box. It does
// nothing during a write, asks about edits, and stores the path for the next start.
void CCVBTDlg::OnExit() {
    if (IsWriting()) {
        return;
    }
    if (m_table != m_baseline) {
        // The question differs by whether the table already has a file: 7433 without one, 7432
        // with one.
        const int answer = Prompt::MessageBox(this, Text(m_strPath.isEmpty() ? 7433_txt : 7432_txt),
                                              Text(7434_txt), Prompt::kYesNo, Prompt::kQuestion);
        // Esc or the question's close button, Yes with the save chooser cancelled, or a save that failed,
        // keeps the tool open with its edits.
        if (answer == Prompt::kIdCancel || (answer == Prompt::kIdYes && !OnSave())) {
            return;
        }
    }
    SettingsStore::Store(this, {{QStringLiteral("cvbt"), QStringLiteral("file_path"),
                                 m_strPath.isEmpty() ? m_strRefusedLast : m_strPath}});
    // Called with its class name, because this class's reject leads back to OnExit and would
    // recurse without end.
    QDialog::reject();
}

void CCVBTDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_strStartMessage.isEmpty()) {
        // exchange empties the member before the box opens, so a further show event, even while
        // the box is up, does not repeat the message.
        Prompt::MessageBox(this, std::exchange(m_strStartMessage, QString()));
    }
}

void CCVBTDlg::reject() {
    // Escape asks what Exit and the close box ask, so that edits are not lost without a word.
    OnExit();
}

void CCVBTDlg::closeEvent(QCloseEvent* event) {
    // The event is refused in every case; when OnExit agrees, it ends the dialog through
    // QDialog::reject instead.
    event->ignore();
    OnExit();
}
