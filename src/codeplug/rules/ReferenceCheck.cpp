/*
 * Walks the reference table over the image and turns each value that leads nowhere, or to a record
 * of the wrong kind, into a DanglingReference and then into a line of text. FindDanglingReferences
 * builds the views and chooses which fields apply; CheckField does the reading and appends to one
 * shared list. A finding keeps a pointer to its table row, from which Describe takes the names.
 */
#include "codeplug/rules/ReferenceCheck.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"

#include <algorithm>

namespace tablerules {

namespace {

// Tests the start of the area alone, against half-open ranges: an area starting exactly at a
// block's End() is outside that block.
bool IsMptWorkingArea(const ImageArea& area) {
    return std::any_of(kMptSystemBlocks.begin(), kMptSystemBlocks.end(), [&](const MptBlockPair& pair) {
        return area.offset >= pair.working.offset && area.offset < pair.working.End();
    });
}

void CheckField(const ReferenceView& view, const ReferenceField& f, std::vector<DanglingReference>& found) {
    const ImageArea& area = *f.area;
    for (size_t r = 0; r < area.Count(); ++r) {
        const uint8_t* record = view.Record(area, r);
        // A row without a record test applies to every record of its area.
        if (f.record != nullptr && !f.record(view, record, r)) {
            continue;
        }
        const int counted = CountedElements(f, record);
        for (int k = 0; k < counted; ++k) {
            if (f.element != nullptr && !f.element(record, k)) {
                continue;
            }
            const uint32_t value = ValueOf(f, record, k);
            // Both none values are passed over before any lookup, so a personality of 0 or 0xFF is
            // accepted unseen.
            if (value == f.none[0] || value == f.none[1]) {
                continue;
            }
            // Existence is settled before the kind is asked, so one element gives at most one
            // finding per row.
            if (!TargetExists(view, f.target, value)) {
                found.push_back({&f, view.MptSystem(), r, k, value, false});
            } else if (!KindFits(view, f.target, f.kind, value, CompanionOf(f, record, k))) {
                found.push_back({&f, view.MptSystem(), r, k, value, true});
            }
        }
    }
}

} // namespace

std::vector<DanglingReference> FindDanglingReferences(const CMachineData& data) {
    std::vector<DanglingReference> found;
    const ReferenceView working(data);
    std::vector<ReferenceView> stores;
    for (int s = 0; s < static_cast<int>(areamap::kMptSystemCount); ++s) {
        // The current system is left out here because its fields are read through the working
        // view.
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
        // Other areas are read once; repeating them for each store would report the same bytes
        // again.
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
        // The name holds an empty pair of brackets for an array, so element 1 of members[] is
        // shown as members[2].
        field.replace(QStringLiteral("[]"), QStringLiteral("[%1]").arg(reference.element + 1));
    }
    const std::string_view target = TargetName(f.target);
    const QString targetName = QString::fromUtf8(target.data(), static_cast<qsizetype>(target.size()));
    if (reference.wrongKind) {
        const std::string_view kind = KindName(f.kind);
        // The number stands twice in the text; a single arg(value) fills both places of %3.
        return QStringLiteral("%1, %2 = %3: %4 %3 is not %5")
            .arg(where, field)
            .arg(reference.value)
            .arg(targetName, QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
    }
    return QStringLiteral("%1, %2 = %3: no %4 %3").arg(where, field).arg(reference.value).arg(targetName);
}

QStringList DescribeDanglingReferences(const CMachineData& data) {
    QStringList lines;
    for (const DanglingReference& r : FindDanglingReferences(data)) {
        lines << Describe(r);
    }
    return lines;
}

} // namespace tablerules
