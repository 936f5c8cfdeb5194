#include "ui/CancelPoint.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <QSet>
#include <QStringList>

#include <cstring>

namespace {

bool Differs(const CImageCopy& copy, const ImageArea& area) {
    return !copy.Matches(area.offset, area.size);
}

QSet<QString> DanglingReferences() {
    const QStringList found = tablerules::DescribeDanglingReferences(*g_pMachineData);
    return QSet<QString>(found.begin(), found.end());
}

} // namespace

void CCancelPoint::Take(const CAreaSet& own) {
    m_left.Clear();
    m_start = CImageCopy::OfImage();
    m_own = own;
    m_foreign = {};
    m_bCleanAtStart = g_bDataModified == 0;
    m_bSavedSince = false;
}

void CCancelPoint::Leave() {
    if (Taken()) {
        m_left = CImageCopy::OfImage();
    }
}

void CCancelPoint::Return() {
    if (m_left.Empty() || !g_pMachineData) {
        return;
    }
    for (const ImageArea& area : kImageAreas) {
        if (Differs(m_left, area)) {
            m_foreign.Add(area);
        }
    }
    m_left.Clear();
}

bool CCancelPoint::Restore(CAreaSet* restored) {
    if (!Taken() || !g_pMachineData) {
        return true;
    }
    // Changes made elsewhere while the page was not active count as well when the page is cancelled from
    // outside its activation (the frame closing a page that is not the active one).
    Return();
    for (const ImageArea& area : m_own.Areas()) {
        if (m_foreign.Overlaps(area.offset, area.size)) {
            return false;
        }
    }
    const QSet<QString> danglingBefore = DanglingReferences();
    std::vector<std::vector<uint8_t>> undone; // the areas as they were before, should they have to stay
    CAreaSet changed;
    for (const ImageArea& area : m_own.Areas()) {
        if (!Differs(m_start, area)) {
            continue;
        }
        uint8_t* bytes = g_pMachineData->Data() + area.offset;
        undone.emplace_back(bytes, bytes + area.size);
        m_start.PutBack(area.offset, area.size);
        changed.Add(area);
    }
    if (changed.Empty()) {
        return true;
    }
    // A record the page made may be named by now from a table the page did not touch.
    for (const QString& reference : DanglingReferences()) {
        if (!danglingBefore.contains(reference)) {
            for (size_t i = undone.size(); i-- > 0;) {
                const ImageArea& area = changed.Areas()[i];
                std::memcpy(g_pMachineData->Data() + area.offset, undone[i].data(), area.size);
            }
            CImageCopy::Wipe(undone);
            return false;
        }
    }
    CImageCopy::Wipe(undone);
    restored->Add(changed);
    return true;
}

bool CCancelPoint::UnchangedSincePoint() const {
    return Taken() && g_pMachineData && m_bCleanAtStart && !m_bSavedSince &&
           m_start.Matches(0, CMachineData::Size());
}
