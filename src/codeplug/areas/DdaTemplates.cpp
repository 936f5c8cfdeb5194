#include "codeplug/areas/DdaTemplates.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/areas/TrunkRecords.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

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

// Writes one template body into the program folder under its sanitised name; the path written, or an empty
// text when it cannot be written there.
QString WriteTemplateFile(std::span<const uint8_t> body, int index) {
    const QString folder = QDir(g_strAppDir).canonicalPath();
    if (folder.isEmpty()) {
        return {};
    }
    const QString path = QDir::cleanPath(folder + u'/' + DdaTemplateFileName(body, index));
    if (!IsInside(folder, path)) {
        return {};
    }
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        // An existing name may only be replaced when it is a file of the folder itself.
        if (existing.isSymLink() || !existing.isFile() || !IsInside(folder, existing.canonicalFilePath())) {
            return {};
        }
    }
    if (CBase::WriteBinaryFile(path, body) != static_cast<int>(body.size())) {
        return {};
    }
    return path;
}

} // namespace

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
        if (!WriteNode(file, parent, static_cast<uint16_t>(k + 2),
                       {bytes, static_cast<size_t>(bodies[k].size())})) {
            return false;
        }
    }
    return true;
}

bool LoadDdaTemplates(CMachineData& data, RECFILE file) {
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
    SetDdaTemplateCount(data, count);
    SetDdaCurrentTemplate(data, current);
    for (int i = 0; i < count; ++i) {
        const auto& body = bodies[static_cast<size_t>(i)];
        const QString path = WriteTemplateFile(body, i);
        if (path.isEmpty()) {
            return false;
        }
        SetDdaTemplate(
            data, i,
            {Get32(record + 4 + 8 * static_cast<size_t>(i)), static_cast<uint32_t>(body.size()), path});
    }
    return true;
}

VORL_CODEPLUG_FAMILY(DdaTemplates) {
    RegisterCodeplugFamily(CodeplugStep::DdaTemplates,
                           {&ClearDdaTemplates, &LoadDdaTemplates, &SaveDdaTemplates});
}
