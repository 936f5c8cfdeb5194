#include "codeplug/areas/DdaTemplates.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/areas/TrunkRecords.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

using namespace areakit;
using namespace trunk;

namespace {

constexpr size_t kCountAt = 0;
constexpr size_t kCurrentAt = 2;
constexpr size_t kHeadsAt = 4;
constexpr size_t kLengthsAt = 44;
constexpr size_t kPathsAt = 84;
constexpr size_t kRecordSize = 84;
constexpr size_t kNameAt = 8;
constexpr size_t kNameBytes = 16;

// The paths of the templates, referred to from the image by number (from 1), so that a copy of the image
// carries them. A path is kept once; the table only grows by the templates a run adds or loads.
std::vector<QString>& PathTable() {
    static std::vector<QString> table;
    return table;
}

uint32_t PathReference(const QString& path) {
    if (path.isEmpty()) {
        return 0;
    }
    auto& table = PathTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == path) {
            return static_cast<uint32_t>(i + 1);
        }
    }
    table.push_back(path);
    return static_cast<uint32_t>(table.size());
}

QString PathOf(uint32_t reference) {
    const auto& table = PathTable();
    return reference >= 1 && reference <= table.size() ? table[reference - 1] : QString();
}

uint8_t* Directory(CMachineData& data) {
    return data.Area(DDA_TEMPLATE_DIRECTORY);
}
const uint8_t* Directory(const CMachineData& data) {
    return data.Area(DDA_TEMPLATE_DIRECTORY);
}

bool IsInside(const QString& folder, const QString& path) {
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix) && path.size() > prefix.size() && !path.mid(prefix.size()).contains(u'/');
}

// The path a template file of the program folder gets, or an empty text when that name may not be written
// there: it must stay in the folder, and an existing name may only be replaced when it is a plain file of the
// folder itself (never through a link).
QString TemplatePath(const QString& fileName) {
    const QString folder = QDir(g_strAppDir).canonicalPath();
    if (folder.isEmpty()) {
        return {};
    }
    const QString path = QDir::cleanPath(folder + u'/' + fileName);
    if (!IsInside(folder, path)) {
        return {};
    }
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isSymLink() || !existing.isFile() || !IsInside(folder, existing.canonicalFilePath())) {
            return {};
        }
    }
    return path;
}

// The file names of the templates of one load: each its own cleaned name, except that a name an earlier
// template of the same load took (letters compared without case) gets "_2", "_3"... added, skipping any
// name another template of the load is called by, so no template overwrites another.
QStringList UniqueFileNames(const std::vector<std::vector<uint8_t>>& bodies) {
    QStringList bases;
    for (size_t i = 0; i < bodies.size(); ++i) {
        bases << DdaTemplateFileName(bodies[i], static_cast<int>(i)).chopped(4);
    }
    const auto taken = [](const QStringList& names, const QString& name) {
        return names.contains(name, Qt::CaseInsensitive);
    };
    QStringList names;
    for (const QString& base : bases) {
        QString name = base;
        for (int n = 2; taken(names, name) || (name != base && taken(bases, name)); ++n) {
            name = base + QStringLiteral("_%1").arg(n);
        }
        names << name;
    }
    for (QString& name : names) {
        name += QStringLiteral(".dda");
    }
    return names;
}

// The template files a load has prepared, written only when the whole load succeeded.
struct PendingFile {
    QString path;
    std::vector<uint8_t> body;
};
std::map<const CMachineData*, std::vector<PendingFile>>& PendingFiles() {
    static std::map<const CMachineData*, std::vector<PendingFile>> pending;
    return pending;
}

// Writes the prepared files; when one cannot be written, the files written before it get their former
// content back (or are removed when they were new) and the result fails, naming the file and why when it is
// the file that could not be written.
LoadResult FinishDdaTemplateLoad(CMachineData& data, bool loaded) {
    const auto found = PendingFiles().find(&data);
    if (found == PendingFiles().end()) {
        return true;
    }
    const std::vector<PendingFile> files = std::move(found->second);
    PendingFiles().erase(found);
    if (!loaded) {
        return true;
    }
    struct Former {
        QString path;
        bool existed;
        QByteArray bytes;
    };
    std::vector<Former> written;
    const auto undo = [&written] {
        for (const Former& former : written) {
            if (former.existed) {
                const auto* bytes = reinterpret_cast<const uint8_t*>(former.bytes.constData());
                CBase::WriteBinaryFile(former.path, {bytes, static_cast<size_t>(former.bytes.size())});
            } else {
                QFile::remove(former.path);
            }
        }
    };
    for (const PendingFile& file : files) {
        // Checked again: the folder may have changed since the load prepared the name.
        if (TemplatePath(QFileInfo(file.path).fileName()) != file.path) {
            undo();
            return false;
        }
        Former former{file.path, QFileInfo::exists(file.path), {}};
        if (former.existed) {
            QFile old(file.path);
            if (!old.open(QIODevice::ReadOnly)) {
                undo();
                return false;
            }
            former.bytes = old.readAll();
        }
        written.push_back(former);
        const QByteArrayView bytes(file.body.data(), static_cast<qsizetype>(file.body.size()));
        if (SafeWrite::Outcome written = SafeWrite::ReplaceFile(file.path, bytes); !written) {
            undo();
            return LoadResult::WriteFailed(std::move(written));
        }
    }
    return true;
}

} // namespace

bool DdaTemplateNamed(std::span<const uint8_t> start) {
    if (start.size() <= kNameAt) {
        return false;
    }
    const size_t bytes = std::min(kNameBytes, start.size() - kNameAt);
    const QString name = CBase::CodesToString(start.data() + kNameAt, static_cast<int>(bytes));
    if (name.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A surrogate pair stands for one character of the other planes; a lone half is no text.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

QString DdaTemplateFileName(std::span<const uint8_t> body, int index) {
    QString name;
    if (body.size() > kNameAt) {
        const size_t bytes = std::min(kNameBytes, body.size() - kNameAt);
        name = CBase::CodesToString(body.data() + kNameAt, static_cast<int>(bytes));
    }
    QString clean;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c.category() == QChar::Other_Control) {
            continue;
        }
        clean.append(c);
    }
    while (clean.contains(QStringLiteral(".."))) {
        clean.replace(QStringLiteral(".."), QString());
    }
    while (clean.startsWith(u'.')) {
        clean.remove(0, 1);
    }
    clean = clean.trimmed();
    if (clean.isEmpty()) {
        clean = QStringLiteral("Template%1").arg(index + 1);
    }
    return clean + QStringLiteral(".dda");
}

int DdaTemplateCount(const CMachineData& data) {
    return Get16(Directory(data) + kCountAt);
}

int DdaCurrentTemplate(const CMachineData& data) {
    return Get16(Directory(data) + kCurrentAt);
}

void SetDdaCurrentTemplate(CMachineData& data, int current) {
    Put16(Directory(data) + kCurrentAt, static_cast<uint16_t>(current));
}

void SetDdaTemplateCount(CMachineData& data, int count) {
    Put16(Directory(data) + kCountAt, static_cast<uint16_t>(count));
}

DdaTemplateEntry GetDdaTemplate(const CMachineData& data, int index) {
    if (index < 0 || index >= kDdaTemplateMax) {
        return {};
    }
    const uint8_t* d = Directory(data);
    const auto i = static_cast<size_t>(index);
    return {Get32(d + kHeadsAt + 4 * i), Get32(d + kLengthsAt + 4 * i), PathOf(Get32(d + kPathsAt + 4 * i))};
}

void SetDdaTemplate(CMachineData& data, int index, const DdaTemplateEntry& entry) {
    if (index < 0 || index >= kDdaTemplateMax) {
        return;
    }
    uint8_t* d = Directory(data);
    const auto i = static_cast<size_t>(index);
    Put32(d + kHeadsAt + 4 * i, entry.head);
    Put32(d + kLengthsAt + 4 * i, entry.length);
    Put32(d + kPathsAt + 4 * i, PathReference(entry.path));
}

void ClearDdaTemplates(CMachineData& data) {
    std::memset(Directory(data), 0, DDA_TEMPLATE_DIRECTORY.size);
}

bool SaveDdaTemplates(CMachineData& data, RECFILE file, int32_t parent) {
    const int32_t node = RecTreeCreateNode(file, parent, kRecTreeKindChild, 1, kRecordSize, 0);
    if (node == 0) {
        return false;
    }
    std::vector<DdaTemplateEntry> kept;
    std::vector<QByteArray> bodies;
    const int count = std::min(DdaTemplateCount(data), kDdaTemplateMax);
    for (int i = 0; i < count; ++i) {
        const DdaTemplateEntry entry = GetDdaTemplate(data, i);
        if (entry.path.isEmpty() || !CBase::FileExists(entry.path) || entry.length > 0xFFFF) {
            continue;
        }
        std::optional<QByteArray> body = RegularFile::ReadAll(entry.path, entry.length);
        if (!body || body->size() != static_cast<qsizetype>(entry.length)) {
            continue;
        }
        kept.push_back(entry);
        bodies.push_back(std::move(*body));
    }

    // The directory keeps the templates that are written, in their order.
    int current = DdaCurrentTemplate(data);
    ClearDdaTemplates(data);
    const int keptCount = static_cast<int>(kept.size());
    for (int i = 0; i < keptCount; ++i) {
        SetDdaTemplate(data, i, kept[static_cast<size_t>(i)]);
    }
    SetDdaTemplateCount(data, keptCount);
    if (current > keptCount) {
        current = keptCount > 0 ? 1 : 0;
    }
    SetDdaCurrentTemplate(data, current);

    uint8_t record[kRecordSize];
    std::memset(record, 0xFF, sizeof record);
    Put16(record + 0, static_cast<uint16_t>(keptCount));
    Put16(record + 2, static_cast<uint16_t>(current));
    for (size_t i = 0; i < kept.size(); ++i) {
        Put32(record + 4 + 8 * i, kept[i].head);
        Put32(record + 8 + 8 * i, kept[i].length);
    }
    if (RecTreeWriteData(file, node, record, sizeof record) != static_cast<int32_t>(sizeof record)) {
        return false;
    }
    for (size_t k = 0; k < bodies.size(); ++k) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(bodies[k].constData());
        if (!WriteChild(file, parent, static_cast<uint16_t>(k + 2),
                        {bytes, static_cast<size_t>(bodies[k].size())})) {
            return false;
        }
    }
    return true;
}

LoadResult LoadDdaTemplates(CMachineData& data, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/24/1");
    ClearDdaTemplates(data);
    if (node == 0) {
        return true;
    }
    uint8_t record[kRecordSize];
    if (RecTreeReadData(file, node, record, sizeof record) != static_cast<int32_t>(sizeof record)) {
        return false;
    }
    const int count = Get16(record + 0);
    const int current = Get16(record + 2);
    if (count > kDdaTemplateMax) {
        return false; // the record has no head and length for more
    }
    std::vector<std::vector<uint8_t>> bodies;
    for (int i = 0; i < count; ++i) {
        const uint32_t length = Get32(record + 8 + 8 * static_cast<size_t>(i));
        const int32_t body = RecTreeFindPath(file, RecTreePath({24, i + 2}).c_str());
        if (body == 0 || length > 0xFFFF) {
            return false;
        }
        std::vector<uint8_t> bytes(length);
        if (RecTreeReadData(file, body, bytes.data(), static_cast<int32_t>(length)) !=
            static_cast<int32_t>(length)) {
            return false;
        }
        bodies.push_back(std::move(bytes));
    }
    // The files themselves are written once the whole load has succeeded (FinishDdaTemplateLoad).
    const QStringList names = UniqueFileNames(bodies);
    std::vector<PendingFile> files;
    SetDdaTemplateCount(data, count);
    SetDdaCurrentTemplate(data, current);
    for (int i = 0; i < count; ++i) {
        auto& body = bodies[static_cast<size_t>(i)];
        const QString path = TemplatePath(names[i]);
        if (path.isEmpty()) {
            return false;
        }
        SetDdaTemplate(
            data, i,
            {Get32(record + 4 + 8 * static_cast<size_t>(i)), static_cast<uint32_t>(body.size()), path});
        files.push_back({path, std::move(body)});
    }
    PendingFiles()[&data] = std::move(files);
    return true;
}

VORL_CODEPLUG_FAMILY(DdaTemplates) {
    RegisterCodeplugFamily(CodeplugStep::DdaTemplates, {&ClearDdaTemplates, &LoadDdaTemplates,
                                                        &SaveDdaTemplates, &FinishDdaTemplateLoad});
}
