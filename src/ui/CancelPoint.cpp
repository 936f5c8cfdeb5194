#include "ui/CancelPoint.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <QSet>
#include <QStringList>

#include <cstring>
#include <strings.h>

namespace {

std::vector<uint8_t> CopyOfImage() {
    if (!g_pMachineData) {
        return {};
    }
    const uint8_t* data = g_pMachineData->Data();
    return std::vector<uint8_t>(data, data + CMachineData::Size());
}

bool Differs(const std::vector<uint8_t>& copy, const ImageArea& area) {
    return area.End() <= copy.size() &&
           std::memcmp(copy.data() + area.offset, g_pMachineData->Data() + area.offset, area.size) != 0;
}

QSet<QString> DanglingReferences() {
    const QStringList found = tablerules::DescribeDanglingReferences(*g_pMachineData);
    return QSet<QString>(found.begin(), found.end());
}

} // namespace

CCancelPoint::~CCancelPoint() {
    Wipe(m_start);
    Wipe(m_left);
}

void CCancelPoint::Wipe(std::vector<uint8_t>& copy) {
    if (!copy.empty()) {
        explicit_bzero(copy.data(), copy.size());
    }
    copy.clear();
}

void CCancelPoint::Take(const CAreaSet& own) {
    Wipe(m_start);
    Wipe(m_left);
    m_start = CopyOfImage();
    m_own = own;
    m_foreign = {};
    m_bCleanAtStart = g_bDataModified == 0;
    m_bSavedSince = false;
}

void CCancelPoint::Leave() {
    if (Taken()) {
        Wipe(m_left);
        m_left = CopyOfImage();
    }
}

void CCancelPoint::Return() {
    if (m_left.empty() || !g_pMachineData) {
        return;
    }
    for (const ImageArea& area : kImageAreas) {
        if (Differs(m_left, area)) {
            m_foreign.Add(area);
        }
    }
    Wipe(m_left);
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
        std::memcpy(bytes, m_start.data() + area.offset, area.size);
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
                Wipe(undone[i]);
            }
            return false;
        }
    }
    for (auto& copy : undone) {
        Wipe(copy);
    }
    restored->Add(changed);
    return true;
}

bool CCancelPoint::UnchangedSincePoint() const {
    return Taken() && g_pMachineData && m_bCleanAtStart && !m_bSavedSince &&
           std::memcmp(m_start.data(), g_pMachineData->Data(), m_start.size()) == 0;
}
