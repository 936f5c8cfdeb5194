// The INI parser over arbitrary text, then its text form and typed reads of what it found.
#include "common/IniLib.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Takes the input as UTF-16 units, dropping an odd last byte, parses it, writes it out, reads the
// keys found and parses the text form again; no result is compared, so only a crash or a sanitizer
// report fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(data), static_cast<qsizetype>(size / 2));
    auto cfg = CfgCreateFromText(QStringLiteral("fuzz.ini"), text);
    const int length = CfgGetTextLength(cfg.get());
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    CfgWriteText(cfg.get(), buffer.data(), length);
    CfgWriteText(cfg.get(), buffer.data(), length / 2);
    // Eight sections of eight keys, ten types and two ways to read cap one input at 1280 reads.
    for (int i = 0; i < CfgCountSections(cfg.get()) && i < 8; ++i) {
        const CfgSection& section = cfg->sections[static_cast<size_t>(i)];
        for (size_t k = 0; k < section.keys.size() && k < 8; ++k) {
            for (int type = 1; type <= 10; ++type) {
                alignas(8) uint8_t scalar[8] = {};
                QString textValue;
                // A string read needs a live QString as its target; the other types share the
                // eight aligned bytes.
                void* dest = type == CFG_STRING ? static_cast<void*>(&textValue) : scalar;
                CfgGetValue(cfg.get(), section.name, section.keys[k].name, dest, type);
                CfgGetValueAt(cfg.get(), i, section.keys[k].name, dest, type);
            }
        }
    }
    auto again = CfgCreateFromText(QStringLiteral("again.ini"), CfgToText(cfg.get()));
    return 0;
}
