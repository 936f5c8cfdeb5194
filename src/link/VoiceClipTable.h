#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The voice-prompt table: which of the nine voice groups are picked, in which order, and the WAV file of
// each of the 16 clips of every picked group. Its .asd file is the table byte for byte (168,048 bytes,
// UTF-16LE texts zero-terminated within their fields).
class VoiceClipTable {
public:
    static constexpr int kGroups = 9;
    static constexpr int kClips = 16;
    static constexpr int kRecordBytes = 72; // number text (4 characters) and caption (32)
    static constexpr int kNumberChars = 4;
    static constexpr int kCaptionChars = 32;
    static constexpr int kPathChars = 513;
    static constexpr int kSizeChars = 33;
    static constexpr int kStatusChars = 33;
    static constexpr int kClipBytes = 2 * (kPathChars + kSizeChars + kStatusChars); // 1,158
    static constexpr int kSlotBytes = kClips * kClipBytes;                          // 18,528
    static constexpr int kListA = 0;
    static constexpr int kListB = kGroups * kRecordBytes;       // 648
    static constexpr int kSlots = 2 * kGroups * kRecordBytes;   // 1,296
    static constexpr int kSize = kSlots + kGroups * kSlotBytes; // 168,048

    struct Group {
        QString number;
        QString caption;
        bool operator==(const Group&) const = default;
    };
    struct Clip {
        QString path; // empty: no file
        QString size;
        QString status;
        bool operator==(const Clip&) const = default;
    };

    std::array<Group, kGroups> listA;                    // the groups not picked
    std::array<Group, kGroups> listB;                    // the picked groups in loading order
    std::array<std::array<Clip, kClips>, kGroups> clips; // slot g: the clips of the g-th picked group

    // A new table: list A holds "1" to "9" with the nine captions, nothing is picked.
    static VoiceClipTable New(const QStringList& captions);
    // The table of an .asd file; nothing unless the file is exactly kSize bytes.
    static std::optional<VoiceClipTable> FromBytes(const QByteArray& file);
    // The file bytes; texts longer than their field are cut to leave room for the terminating zero.
    QByteArray ToBytes() const;

    bool operator==(const VoiceClipTable&) const = default;
};

// The code the radio knows a group by: the position of its caption among the nine captions (-1 for none).
int VoiceGroupCode(const QString& caption, const QStringList& captions);

inline constexpr int kVoiceClipSlotBytes = 32000;
// What a slot takes of a clip's samples: the slot less the 44 bytes of a plain WAV header, as many bytes as a
// clip file of the slot's size brings.
inline constexpr int kVoiceClipSampleBytes = kVoiceClipSlotBytes - 44;

// The clip image of one group: 16 slots of 32,000 bytes; slot e holds the samples of clip e (the bytes of its
// "data" chunk, ReadVoiceWav), at most kVoiceClipSampleBytes of them, then zeros.
inline constexpr int kVoiceGroupBytes = VoiceClipTable::kClips * kVoiceClipSlotBytes; // 512,000
QByteArray BuildVoiceGroupImage(const std::array<QByteArray, VoiceClipTable::kClips>& samples);
