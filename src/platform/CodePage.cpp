/*
 * Converts between UTF-16 and two ANSI pages through iconv. ToUnicode and FromUnicode both go
 * through Convert, which puts a replacement in place of what does not convert. DecodeTextFile
 * looks for a byte order mark, then tries UTF-8, and hands the bytes to ToUnicode only when that
 * fails. The default page is one atomic value, so threads may read it while another sets it.
 */
#include "platform/CodePage.h"

#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <string_view>
#include <vector>

namespace CodePage {
namespace {

const char* IconvName(Ansi page) {
    return page == Ansi::Gbk ? "GBK" : "WINDOWS-1252";
}

// Runs iconv over the whole input; characters that cannot be converted are replaced (one input byte skipped,
// a
// '?' or U+FFFD written), so a conversion always finishes.
QByteArray Convert(const QByteArray& input, const char* from, const char* to, const QByteArray& replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // A conversion iconv does not offer gives an empty result, the same as empty input does.
        return {};
    }
    QByteArray out;
    std::vector<char> chunk(4096);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    while (inLeft > 0) {
        char* outPtr = chunk.data();
        size_t outLeft = chunk.size();
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk.data(), static_cast<qsizetype>(chunk.size() - outLeft));
        if (rc == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                // The filled chunk is already in out and iconv has moved in forward, so the next
                // round goes on with an empty chunk.
                continue;
            }
            // EILSEQ or EINVAL: skip the byte (or code unit) that does not convert.
            size_t skip = (std::string_view(from) == "UTF-16LE") ? 2 : 1;
            skip = std::min(skip, inLeft);
            in += skip;
            inLeft -= skip;
            // GBK bytes 41 C4 end in half a character: 'A' is kept and C4 becomes one U+FFFD.
            out.append(replacement);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

namespace {
std::atomic<Ansi> g_defaultAnsi{Ansi::Gbk};
}

void SetDefaultAnsi(Ansi page) {
    g_defaultAnsi = page;
}

Ansi DefaultAnsi() {
    return g_defaultAnsi;
}

Ansi ForLanguage(bool chinese) {
    return chinese ? Ansi::Gbk : Ansi::Windows1252;
}

QString ToUnicode(const QByteArray& bytes, Ansi page) {
    static const QByteArray kReplacement = QByteArray("\xFD\xFF", 2); // U+FFFD in UTF-16LE
    QByteArray utf16 = Convert(bytes, IconvName(page), "UTF-16LE", kReplacement);
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}

QByteArray FromUnicode(const QString& text, Ansi page) {
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return Convert(utf16, "UTF-16LE", IconvName(page), QByteArray("?"));
}

QString DecodeTextFile(const QByteArray& bytes, Ansi fallback) {
    if (bytes.size() >= 2 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xFE) {
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
        const qsizetype units = (bytes.size() - 2) / 2;
        return QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), units);
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.mid(3));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return ToUnicode(bytes, fallback);
}

} // namespace CodePage
