/*
 * Converts the voice-prompt table between its in-memory form and a fixed-layout file, and packs
 * one group's clip samples into an image. Reading and writing walk the same offsets from the
 * header's constants, so a layout change must reach both. Text after a field's first zero is
 * dropped on reading and comes back as zeros on writing.
 */
#include "link/VoiceClipTable.h"

#include <algorithm>

namespace {

// A UTF-16LE text of a field of the given characters: up to the first zero, never beyond the field.
QString ReadText(const QByteArray& bytes, int at, int chars) {
    QString text;
    for (int i = 0; i < chars; ++i) {
        // The bytes go through uint8_t first, since a signed char of 0x80 or more would spread its
        // sign into the other half; 0x41 0x04 gives 0x0441.
        const auto c = static_cast<char16_t>(static_cast<uint8_t>(bytes[at + 2 * i]) |
                                             static_cast<uint8_t>(bytes[at + 2 * i + 1]) << 8);
        if (c == 0) {
            break;
        }
        text.append(QChar(c));
    }
    return text;
}

void WriteText(QByteArray& bytes, int at, int chars, const QString& text) {
    // One character stays unwritten as the terminator, so a 4-character number field keeps at most
    // 3. No zero is written here: the buffer must arrive zero-filled.
    const qsizetype n = std::min<qsizetype>(text.size(), chars - 1);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        bytes[at + 2 * i] = static_cast<char>(c & 0xFF);
        bytes[at + 2 * i + 1] = static_cast<char>(c >> 8);
    }
}

using Table = VoiceClipTable;

} // namespace

VoiceClipTable VoiceClipTable::New(const QStringList& captions) {
    VoiceClipTable table;
    for (int i = 0; i < kGroups; ++i) {
        // value() gives an empty caption where the list is too short.
        table.listA[static_cast<size_t>(i)] = {QString::number(i + 1), captions.value(i)};
    }
    return table;
}

std::optional<VoiceClipTable> VoiceClipTable::FromBytes(const QByteArray& file) {
    // The reads below check no bounds; this exact size keeps them all inside the file.
    if (file.size() != kSize) {
        return std::nullopt;
    }
    VoiceClipTable table;
    for (int i = 0; i < kGroups; ++i) {
        for (auto [list, base] : {std::pair{&table.listA, kListA}, std::pair{&table.listB, kListB}}) {
            const int at = base + i * kRecordBytes;
            (*list)[static_cast<size_t>(i)] = {ReadText(file, at, kNumberChars),
                                               ReadText(file, at + 2 * kNumberChars, kCaptionChars)};
        }
        for (int e = 0; e < kClips; ++e) {
            // Group 1, clip 2 starts at 1,296 + 18,528 + 2 * 1,158 = 22,140.
            const int at = kSlots + i * kSlotBytes + e * kClipBytes;
            Clip& clip = table.clips[static_cast<size_t>(i)][static_cast<size_t>(e)];
            clip.path = ReadText(file, at, kPathChars);
            clip.size = ReadText(file, at + 2 * kPathChars, kSizeChars);
            clip.status = ReadText(file, at + 2 * (kPathChars + kSizeChars), kStatusChars);
        }
    }
    return table;
}

QByteArray VoiceClipTable::ToBytes() const {
    QByteArray file(kSize, '\0');
    for (int i = 0; i < kGroups; ++i) {
        for (auto [list, base] : {std::pair{&listA, kListA}, std::pair{&listB, kListB}}) {
            const int at = base + i * kRecordBytes;
            const Group& group = (*list)[static_cast<size_t>(i)];
            WriteText(file, at, kNumberChars, group.number);
            WriteText(file, at + 2 * kNumberChars, kCaptionChars, group.caption);
        }
        for (int e = 0; e < kClips; ++e) {
            const int at = kSlots + i * kSlotBytes + e * kClipBytes;
            const Clip& clip = clips[static_cast<size_t>(i)][static_cast<size_t>(e)];
            WriteText(file, at, kPathChars, clip.path);
            WriteText(file, at + 2 * kPathChars, kSizeChars, clip.size);
            WriteText(file, at + 2 * (kPathChars + kSizeChars), kStatusChars, clip.status);
        }
    }
    return file;
}

int VoiceGroupCode(const QString& caption, const QStringList& captions) {
    // Checked first, as an empty entry in captions would otherwise match.
    if (caption.isEmpty()) {
        return -1;
    }
    return static_cast<int>(captions.indexOf(caption));
}

QByteArray BuildVoiceGroupImage(const std::array<QByteArray, VoiceClipTable::kClips>& samples) {
    QByteArray image(kVoiceGroupBytes, '\0');
    for (int e = 0; e < VoiceClipTable::kClips; ++e) {
        const QByteArray clip = samples[static_cast<size_t>(e)].left(kVoiceClipSampleBytes);
        // Replacing as many bytes as the clip has keeps the image's length, so later slots do not
        // shift; an empty clip leaves its slot zero.
        image.replace(e * kVoiceClipSlotBytes, clip.size(), clip);
    }
    return image;
}
