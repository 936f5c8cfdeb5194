#include "codeplug/rules/ReferenceCheck.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"

#include <algorithm>

namespace tablerules {

namespace {

uint32_t ReadValue(const uint8_t* at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

bool IsMptWorkingArea(const ImageArea& area) {
    return std::any_of(kMptSystemBlocks.begin(), kMptSystemBlocks.end(), [&](const MptBlockPair& pair) {
        return area.offset >= pair.working.offset && area.offset < pair.working.End();
    });
}

void CheckField(const ReferenceView& view, const ReferenceField& f, std::vector<DanglingReference>& found) {
    const ImageArea& area = *f.area;
    const size_t stride = f.stride != 0 ? f.stride : static_cast<size_t>(f.at.width);
    for (size_t r = 0; r < area.Count(); ++r) {
        const uint8_t* record = view.Record(area, r);
        if (f.record != nullptr && !f.record(view, record, r)) {
            continue;
        }
        const int counted = f.counted != nullptr ? std::min(f.counted(record), f.elements) : f.elements;
        const uint32_t companion =
            f.companion.width > 0 ? ReadValue(record + f.companion.offset, f.companion.width) : 0;
        for (int k = 0; k < counted; ++k) {
            if (f.element != nullptr && !f.element(record, k)) {
                continue;
            }
            const uint32_t value =
                ReadValue(record + f.at.offset + stride * static_cast<size_t>(k), f.at.width);
            if (value == f.none[0] || value == f.none[1] || TargetExists(view, f.target, value, companion)) {
                continue;
            }
            found.push_back({&f, view.MptSystem(), r, k, value});
        }
    }
}

} // namespace

std::vector<DanglingReference> FindDanglingReferences(const CMachineData& data) {
    std::vector<DanglingReference> found;
    const ReferenceView working(data);
    std::vector<ReferenceView> stores;
    for (int s = 0; s < static_cast<int>(areamap::kMptSystemCount); ++s) {
        if (s != g_nMptCurrentSystem) {
            stores.emplace_back(data, s);
        }
    }
    const bool trunking = IsTrunkingCodeplug();
    for (const ReferenceField& f : ReferenceFields()) {
        if (f.trunking && !trunking) {
            continue;
        }
        CheckField(working, f, found);
        if (IsMptWorkingArea(*f.area)) {
            for (const ReferenceView& store : stores) {
                CheckField(store, f, found);
            }
        }
    }
    return found;
}

QString Describe(const DanglingReference& reference) {
    const ReferenceField& f = *reference.field;
    QString where = QString::fromUtf8(f.area->name.data(), static_cast<qsizetype>(f.area->name.size()));
    if (reference.mptSystem >= 0) {
        where += QStringLiteral(" (store of MPT system %1)").arg(reference.mptSystem + 1);
    }
    if (f.area->Count() > 1) {
        where += QStringLiteral(" record %1").arg(reference.record + 1);
    }
    QString field = QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()));
    if (f.elements > 1) {
        field.replace(QStringLiteral("[]"), QStringLiteral("[%1]").arg(reference.element + 1));
    }
    const std::string_view target = TargetName(f.target);
    return QStringLiteral("%1, %2 = %3: no %4 %3")
        .arg(where, field)
        .arg(reference.value)
        .arg(QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size())));
}

QStringList DescribeDanglingReferences(const CMachineData& data) {
    QStringList lines;
    for (const DanglingReference& r : FindDanglingReferences(data)) {
        lines << Describe(r);
    }
    return lines;
}

} // namespace tablerules
