/*
 * Judges one voice clip file and words the verdict. Of opens the file, has ReadVoiceWav parse it
 * and notes whether the reading went through. FormatRefused and Reason then work from these
 * results and do not touch the file again. Both look at the read flag as well as the parse result,
 * because a clip that could not be read has no format to blame.
 */
#include "link/dialogs/VoiceClipCheck.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "link/VoiceClipTable.h"
#include "platform/RegularFile.h"

#include <QFile>

VoiceClipCheck VoiceClipCheck::Of(const QString& path) {
    VoiceClipCheck check;
    QFile file;
    if (!RegularFile::Open(file, path)) {
        check.unreadable = ReadFailureReason(path);
        return check;
    }
    check.wav = ReadVoiceWav(file, kVoiceClipSampleBytes);
    // Asked after the parse, since an error while reading shows on the QFile only then. The
    // unreadable text stays empty in that case, and Reason falls back to its general message.
    check.read = file.error() == QFileDevice::NoError;
    check.fileSize = file.size();
    return check;
}

bool VoiceClipCheck::FormatRefused() const {
    switch (wav.check) {
    case VoiceWavCheck::NotWave:
    case VoiceWavCheck::NotPcm:
    case VoiceWavCheck::ExtensibleCut:
    case VoiceWavCheck::ExtensibleNotPcm:
    case VoiceWavCheck::NotMono:
    case VoiceWavCheck::OtherRate:
    case VoiceWavCheck::OtherBits:
        return read;
    case VoiceWavCheck::Taken:
    case VoiceWavCheck::NoSamples:
    case VoiceWavCheck::DataCut:
        return false;
    }
    return false;
}

QString VoiceClipCheck::Reason() const {
    if (!read) {
        return unreadable.isEmpty() ? CBase::GetLangText(98503_txt) : unreadable;
    }
    switch (wav.check) {
    case VoiceWavCheck::Taken:
        return {};
    case VoiceWavCheck::NotWave:
        return CBase::GetLangText(97841_txt);
    case VoiceWavCheck::NotPcm:
        return CBase::GetLangText(97842_txt).arg(wav.format);
    case VoiceWavCheck::ExtensibleCut:
        return CBase::GetLangText(98501_txt);
    case VoiceWavCheck::ExtensibleNotPcm:
        return CBase::GetLangText(98500_txt).arg(wav.subformat.toString(QUuid::WithBraces).toUpper());
    case VoiceWavCheck::NotMono:
        return CBase::GetLangText(97843_txt).arg(wav.channels);
    case VoiceWavCheck::OtherRate:
        return CBase::GetLangText(97844_txt).arg(wav.rate);
    case VoiceWavCheck::OtherBits:
        return CBase::GetLangText(97845_txt).arg(wav.bits);
    case VoiceWavCheck::NoSamples:
        return CBase::GetLangText(97660_txt);
    case VoiceWavCheck::DataCut:
        return CBase::GetLangText(98502_txt).arg(wav.dataSize).arg(wav.dataHeld);
    }
    return {};
}
