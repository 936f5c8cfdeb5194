// The decoding of language and settings files over arbitrary bytes: the text decoding with either ANSI code
// page behind it, the profile reader over the same bytes as a file, and the INI parser over the decoded text.
#include "common/IniLib.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

#include "FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CodePage::Ansi page =
        size > 0 && (data[0] & 1) != 0 ? CodePage::Ansi::Gbk : CodePage::Ansi::Windows1252;
    const QString text = CodePage::DecodeTextFile(bytes, page);
    CodePage::ToUnicode(CodePage::FromUnicode(text, page), page);
    auto cfg = CfgCreateFromText(QStringLiteral("lang.ini"), text);
    CfgGetString(cfg.get(), QStringLiteral("language"), QStringLiteral("290008"));
    const auto asFile = CfgCreateFromText(QStringLiteral("lang.ini"),
                                          CodePage::DecodeTextFile(bytes, CodePage::DefaultAnsi()));

    const QString path = WriteInputFile(QStringLiteral("language(410).sys"), data, size);
    if (path.isEmpty()) {
        return 0;
    }
    ProfileFile::ReadString(path, QStringLiteral("language"), QStringLiteral("200001"));
    const auto loaded = CfgLoad(path);
    if (loaded->state == 2 && loaded->sections.size() != asFile->sections.size()) {
        std::abort(); // the file and the text of the same bytes parse alike
    }
    return 0;
}
