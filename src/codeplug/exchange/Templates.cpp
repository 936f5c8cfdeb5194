/*
 * Moves the channel-related tables between an image and a template file. Saving builds the
 * complete node tree in a CRecFile and calls SaveAs only when every step succeeded. Loading checks
 * the file's structure, runs the family loaders on a scratch copy of the image, repairs references
 * there and copies the result back last. The model globals are shared state outside that copy, so
 * they are captured before the first loader and restored when one fails.
 */
#include "codeplug/exchange/Templates.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"
#include "codeplug/RecordTreeCheck.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/BulkChangeRules.h"
#include "common/Globals.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The template's group nodes and the families saved under each, in file order.
constexpr CodeplugStep kDmrSteps[] = {CodeplugStep::DmrContacts, CodeplugStep::DmrRxGroups,
                                      CodeplugStep::QuickTexts, CodeplugStep::StatusMessages};

// The families a paste loads, in this order.
constexpr CodeplugStep kPasteSteps[] = {CodeplugStep::DmrContacts, CodeplugStep::DmrRxGroups,
                                        CodeplugStep::QuickTexts,  CodeplugStep::StatusMessages,
                                        CodeplugStep::ScanLists,   CodeplugStep::Channels,
                                        CodeplugStep::Zones};

// A family without a saver counts as saved, so it does not end the whole template.
bool SaveStep(CodeplugStep step, CMachineData& data, RECFILE file, int32_t parent) {
    const CodeplugFamilyOps& ops = GetCodeplugFamily(step);
    return ops.save == nullptr || ops.save(data, file, parent);
}

struct NodeHeader {
    uint16_t id = 0;
    uint16_t flags = 0;
    uint32_t length = 0;
    uint16_t value = 0;
};

bool ReadHeader(RECFILE file, int32_t node, NodeHeader& header) {
    uint8_t raw[kRecTreeHeaderSize];
    if (RecTreeSeek(file, node, RECTREE_SEEK_SET) != 0 || RecTreeRead(file, raw, sizeof raw) != sizeof raw) {
        return false;
    }
    // Decoded field by field because the file is little-endian whatever the host; bytes 8 and 9
    // are passed over.
    header.id = qFromLittleEndian<uint16_t>(raw + 0);
    header.flags = qFromLittleEndian<uint16_t>(raw + 2);
    header.length = qFromLittleEndian<uint32_t>(raw + 4);
    header.value = qFromLittleEndian<uint16_t>(raw + 10);
    // CopySubtree narrows the length to 16 bits when it creates the copy; without this limit
    // 0x10004 would become 4.
    return header.length <= 0xFFFF;
}

// Copies a node with its data and its whole subtree under parent of another file.
bool CopySubtree(RECFILE from, int32_t node, RECFILE to, int32_t parent, int depth = 0) {
    NodeHeader h;
    // The first node is depth 0, so nine levels can be copied; a tenth fails the copy and bounds
    // the recursion.
    if (depth > 8 || !ReadHeader(from, node, h)) {
        return false;
    }
    const int32_t copy =
        RecTreeCreateNode(to, parent, kRecTreeKindChild, h.id, static_cast<uint16_t>(h.length), h.value);
    if (copy == 0) {
        return false;
    }
    // Data is moved only when flag bit 0 is set; otherwise the copy gets the same declared length
    // and nothing is written to it.
    if ((h.flags & 1) != 0 && h.length > 0) {
        std::vector<uint8_t> bytes(h.length);
        const auto n = static_cast<int32_t>(h.length);
        if (RecTreeReadData(from, node, bytes.data(), n) != n ||
            RecTreeWriteData(to, copy, bytes.data(), n) != n) {
            return false;
        }
    }
    for (const int32_t child : RecTreeChildren(from, node, RECTREE_WANT_ANY, 0x10000)) {
        // A failure leaves the nodes copied so far in the target; SaveTemplate then returns
        // without saving that file.
        if (!CopySubtree(from, child, to, copy, depth + 1)) {
            return false;
        }
    }
    return true;
}

// The channels of a template: /12/1 without the channel bitmap that a codeplug file carries beside it. The
// channel saver writes both into a scratch file, from which /12/1 is copied.
bool SaveTemplateChannels(CMachineData& data, RECFILE file, int32_t channelGroup) {
    const CodeplugFamilyOps& ops = GetCodeplugFamily(CodeplugStep::Channels);
    if (ops.save == nullptr) {
        return true;
    }
    CRecFile scratch;
    // Repeats the root and group of the real file, so that the saver has its usual parent and the
    // path /12/1 resolves.
    const int32_t root = RecTreeCreateNode(&scratch, 0, kRecTreeKindChild, 0, 4, 35);
    const int32_t group = root == 0 ? 0 : RecTreeCreateNode(&scratch, root, kRecTreeKindChild, 12, 0, 2);
    if (group == 0 || !ops.save(data, &scratch, group)) {
        return false;
    }
    const int32_t channels = RecTreeFindPath(&scratch, "/12/1");
    return channels != 0 && CopySubtree(&scratch, channels, file, channelGroup);
}

bool WriteTemplate(CMachineData& data, RECFILE file) {
    const int32_t root = RecTreeCreateNode(file, 0, kRecTreeKindChild, 0, 4, 35);
    if (root == 0 || !data.SaveTemplateRadioInfo(root) ||
        !SaveStep(CodeplugStep::ScanLists, data, file, root)) {
        return false;
    }
    const int32_t channels = RecTreeCreateNode(file, root, kRecTreeKindChild, 12, 0, 2);
    if (channels == 0 || !SaveTemplateChannels(data, file, channels)) {
        return false;
    }
    const int32_t zones = RecTreeCreateNode(file, root, kRecTreeKindChild, 11, 0, 2);
    if (zones == 0 || !SaveStep(CodeplugStep::Zones, data, file, zones)) {
        return false;
    }
    const int32_t dmr = RecTreeCreateNode(file, root, kRecTreeKindChild, 8, 0, 20);
    if (dmr == 0) {
        return false;
    }
    for (const CodeplugStep step : kDmrSteps) {
        if (!SaveStep(step, data, file, dmr)) {
            return false;
        }
    }
    return true;
}

} // namespace

SafeWrite::Outcome SaveTemplate(CMachineData& data, const QString& path) {
    CRecFile file;
    // Set only while the tree is built: the file lives on this stack frame, so the pointer must be
    // cleared before either return.
    data.m_pFile = &file;
    const bool written = WriteTemplate(data, &file);
    data.m_pFile = nullptr;
    if (!written) {
        return SafeWrite::NotWritten(path);
    }
    return file.SaveAs(path);
}

LoadResult LoadTemplate(CMachineData& data, const QString& path) {
    const std::unique_ptr<CRecFile> file = CRecFile::OpenExisting(path);
    if (file == nullptr) {
        return RecordFileRefusal(path, nullptr); // it could not be read, or is too large to be a template
    }
    if (!RecTreeStructureIsSound(file->Bytes())) {
        // It reads, but it is cut short, or no template.
        const LoadResult refused = RecordFileRefusal(path, file.get());
        // Text 430 stands in when the refusal carries no reason of its own.
        return refused.Reason().isEmpty() ? LoadResult::Failed(430_txt) : refused;
    }
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    auto scratch = std::make_unique<CMachineData>();
    std::memcpy(scratch->Data(), data.Data(), CMachineData::Size());
    // file is declared before scratch and so destroyed after it, which keeps this pointer valid
    // for the copy's whole life.
    scratch->m_pFile = file.get();
    if (!scratch->LoadTemplateRadioInfo()) {
        globals.Restore();
        return LoadResult::Failed(430_txt);
    }
    for (const CodeplugStep step : kPasteSteps) {
        const CodeplugFamilyOps& ops = GetCodeplugFamily(step);
        if (ops.load == nullptr) {
            continue;
        }
        if (const LoadResult loaded = ops.load(*scratch, file.get()); !loaded) {
            globals.Restore();
            return loaded;
        }
    }
    // What the rest of the image named in the replaced tables follows them, as after an edit on their pages.
    tablerules::RepairAfterBulkChange(*scratch, data, kZoneCount);
    // Must come after the repair, which finds what went or changed by comparing the scratch copy
    // with the old image still in data.
    std::memcpy(data.Data(), scratch->Data(), CMachineData::Size());
    return true;
}
