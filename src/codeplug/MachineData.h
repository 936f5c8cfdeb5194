#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/LoadResult.h"
#include "codeplug/RecordTree.h"
#include "common/TextTable.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// The codeplug image: the whole configuration of one radio as one contiguous block of fixed-size areas at
// fixed offsets (AreaMap.h). One object lives for the whole run behind g_pMachineData; pages edit its areas
// in place.
class CMachineData {
public:
    static constexpr size_t kImageSize = kCodeplugImageSize;

    CMachineData();
    CMachineData(const CMachineData&) = delete;
    CMachineData& operator=(const CMachineData&) = delete;

    uint8_t* Data() { return m_image.get(); }
    const uint8_t* Data() const { return m_image.get(); }
    static constexpr size_t Size() { return kImageSize; }

    // A record of type T at a byte offset of the image.
    template <class T>
    T* At(size_t offset) {
        return reinterpret_cast<T*>(m_image.get() + offset);
    }
    template <class T>
    const T* At(size_t offset) const {
        return reinterpret_cast<const T*>(m_image.get() + offset);
    }
    // The first byte of an area of the map.
    uint8_t* Area(const ImageArea& area) { return m_image.get() + area.offset; }
    const uint8_t* Area(const ImageArea& area) const { return m_image.get() + area.offset; }
    // Sets every byte of an area (0xFF erases it).
    void FillArea(const ImageArea& area, uint8_t value) { std::memset(Area(area), value, area.size); }

    // ---- Whole image: defaults, load and save ----
    // The defaults of every area for the current model (nothing for a model outside the nine).
    void SetDefaults();
    // Reads a .dat file into the image. The file is read into a scratch copy of the image (one scratch
    // object, kept from load to load); the image and the model globals change only when the whole load
    // succeeded (areas the file does not carry keep their content). A failure when the file cannot be read,
    // belongs to another model or holds a bad record; a record number that refused it comes with it.
    LoadResult LoadFromFile(const QString& path);
    // Writes the image as a .dat file: the file is built in memory and then replaces the target at once, so a
    // failed save leaves an existing file whole. Not written for a model outside the nine or any failed node
    // (the file untouched), or when the disk refused it (the outcome tells why).
    SafeWrite::Outcome SaveToFile(const QString& path);
    // The record-tree file of the image, as SaveToFile writes it; false (file unusable) on failure.
    bool SaveToRecordFile(CRecFile& file);
    // Loads from an open record-tree file into this object, as LoadFromFile does into its scratch copy: this
    // object and the globals are left part-way on failure. Used on scratch objects.
    LoadResult LoadFromRecordFile(CRecFile& file);

    // ---- Radio information (node /1) and the display-order lists (node /23) ----
    void SetRadioInfoDefaults();
    bool LoadRadioInfo();
    bool SaveRadioInfo(int32_t root);
    bool LoadTemplateRadioInfo();
    bool SaveTemplateRadioInfo(int32_t root);
    bool LoadOrderLists();
    bool SaveOrderLists(int32_t orderNode);

    // ---- Areas of the image itself ----
    void SetEmbeddedMessageDefaults();
    // The first channel number 1..1024 other than skip whose TX contact (1..512) names a DMR contact of the
    // given call type; 0xFFFF when there is none.
    uint16_t FindChannelByContactType(uint16_t skip, uint8_t callType) const;
    // Copies the thirteen per-system MPT blocks between the working areas and the stores of one system
    // (0..5): toWorking true takes the store into the working areas, false the other way.
    void CopyMptSystem(int system, bool toWorking);

    CTextTable m_csvTable;     // the cells of a CSV file being imported
    RECFILE m_pFile = nullptr; // the open record-tree file during a load or save
    // Node handles of the MPT system nodes during a save (0 for a system that is not written).
    std::array<int32_t, areamap::kMptSystemCount> m_hSystemNode{};

private:
    struct CopyImageTag {};
    // A new object whose image is a copy of other's (the scratch image of a load).
    CMachineData(CopyImageTag, const CMachineData& other);
    // Lets every family finish a load (put in place, or drop, what it prepared); false when putting something
    // in place failed.
    LoadResult FinishFamilyLoads(bool loaded);

    std::unique_ptr<uint8_t[]> m_image;
    std::unique_ptr<CMachineData> m_pScratch; // the scratch object of LoadFromFile, made by the first load
};

// What to tell the user about the load that just failed with result: the table and the number that refused
// it, the fault it names (such as quick texts the PDT layout cannot hold), or that the file could not be
// loaded.
QString LoadFailureText(const LoadResult& result);
