/*
 * Writes the open configuration as a comma-separated text and reads such a text back into it.
 * Export builds one string from captions, marker lines and stored values, quoting texts where
 * needed, and hands its bytes to SafeWrite. Import decodes the file, cuts it into lines and
 * fields, then looks for the general, network and channel blocks in that order, each search
 * starting after the previous end marker. The model line is stored first and channels one by one
 * as they are read; general and network values are stored last, so an early stop can leave a
 * partly updated configuration.
 */
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterExchange.h"
#include "repeater/RepeaterKeys.h"

#include <optional>

// The comma-separated text form of the most-used repeater settings, for a spreadsheet. The file is UTF-16LE
// with a byte-order mark and CR LF line ends; every field is followed by a comma. Runs of separators count as
// one, so an empty field would vanish: texts that are empty or hold a comma, a quote or a line end are
// written in double quotes (a quote doubled), and the reader keeps a quoted field even when it is empty.

namespace {

using repeatersections::kNet;
// Markers are fixed words, while captions come from the language texts, so import finds the blocks
// whatever language the file was exported in. They are matched exactly, including case.
const QString kCommonBegin = QStringLiteral("COMMON_BEGIN");
const QString kCommonEnd = QStringLiteral("COMMON_END");
const QString kNetBegin = QStringLiteral("NET_BEGIN");
const QString kNetEnd = QStringLiteral("NET_END");
const QString kChannelBegin = QStringLiteral("CHANNEL_BEGIN");
const QString kChannelEnd = QStringLiteral("CHANNEL_END");

// A line longer than this is no line this program wrote.
constexpr qsizetype kMaxLineLength = 256;
constexpr qint64 kMaxFileBytes = 1024 * 1024;

using C = RepeaterChannel;
// The thirteen channel fields of a channel line, in their order.
const RepeaterKey<C> kLineKeys[] = {
    {"chn_name", &C::chn_name},
    {"type", &C::type},
    {"send_freq", &C::send_freq},
    {"recv_freq", &C::recv_freq},
    {"pow_level", &C::pow_level},
    {"band_width", &C::band_width},
    {"cc", &C::cc},
    {"css_type_tx", &C::css_type_tx},
    {"cdcss_code_tx", &C::cdcss_code_tx},
    {"ctcss_freq_tx", &C::ctcss_freq_tx},
    {"css_type_rx", &C::css_type_rx},
    {"cdcss_code_rx", &C::cdcss_code_rx},
    {"ctcss_freq_rx", &C::ctcss_freq_rx},
};
// Must equal the number of entries in kLineKeys: import uses it both as the minimum field count of
// a channel line and as the bound when indexing that table.
constexpr int kChannelLineFields = 13;

// The network keys of the network line, in their order.
const char* const kNetLineKeys[] = {"use_dhcp",      "local_ip",  "mask_ip",     "gateway_ip",
                                    "use_as_server", "server_ip", "server_port", "local_port"};

const LangKey kGeneralCaptions[] = {"genset"_key,    "softversion"_key, "device_id"_key, "language"_key,
                                    "workalone"_key, "network"_key,     "workmode"_key,  "ghangtime"_key,
                                    "phangtime"_key, "ehangtime"_key,   "changtime"_key};
// The first caption stands above NET_BEGIN and the other eight above the values, so their order
// has to follow kNetLineKeys.
const LangKey kNetCaptions[] = {"netset"_key,    "dhcp"_key,        "local_ip"_key,
                                "mask"_key,      "gateway"_key,     "asserver"_key,
                                "server_ip"_key, "server_port"_key, "local_port"_key};
// One caption per entry of kLineKeys, in the same order. Import applies its field count check to
// this line too, so fewer than thirteen captions would stop it with ShortChannelLine.
const LangKey kChannelCaptions[] = {
    "chn_name"_key,    "chn_type"_key,     "send_freq."_key,  "recv_freq."_key,   "send_pow."_key,
    "band_width."_key, "color_code."_key,  "csstypetx."_key,  "cdcsscodetx."_key, "ctcssfreqtx."_key,
    "csstyperx."_key,  "cdcsscoderx."_key, "ctcssfreqrx."_key};

// Wraps a text only when the reader would otherwise lose or split it. For example A "B", C becomes
// "A ""B"", C", and an empty text becomes "", which SplitLines keeps as a field.
QString Quoted(const QString& text) {
    const bool needs = text.isEmpty() || text.contains(u',') || text.contains(u'"') || text.contains(u'\r') ||
                       text.contains(u'\n');
    if (!needs) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A stored value: "0" when missing or empty.
QString ValueText(const CfgFile* cfg, const QString& section, const char* key) {
    // The Latin-1 copy of the section name is a temporary that lives until the end of this
    // statement, so its pointer is valid for the call only.
    const std::optional<QString> text = CfgGetStringA(cfg, section.toLatin1().constData(), key);
    return !text || text->isEmpty() ? QStringLiteral("0") : Quoted(*text);
}

QString Captions(std::span<const LangKey> keys) {
    QString line;
    for (const LangKey key : keys) {
        line += Quoted(LangText(key)) + u','; // a missing caption still counts as a field
    }
    return line + QStringLiteral("\r\n");
}

// The quoted flag lets an empty field count and keeps a quoted text that equals a marker word from
// being taken for the marker.
struct Field {
    QString text;
    bool quoted = false;
};

// A logical line: when a quoted field holds line feeds it covers several lines of the file, and
// number is the one where it begins.
struct Line {
    std::vector<Field> fields;
    int number = 0;       // 1-based line of the file
    qsizetype length = 0; // characters, line end included
    bool ended = false;   // a line feed ends it
};

// Splits the text into lines and fields: commas, CR and LF separate, runs of them count as one, a quoted
// field may hold any of them and counts even when empty.
std::vector<Line> SplitLines(const QString& text) {
    std::vector<Line> lines;
    Line line;
    line.number = 1;
    // Counts every line feed, including those inside quotes, so that the next logical line gets
    // its true line number in the file.
    int physical = 1;
    Field field;
    bool inQuotes = false;
    auto endField = [&] {
        // Drops fields left empty by neighbouring separators: a,,b yields two fields, while a,"",b
        // yields three.
        if (field.quoted || !field.text.isEmpty()) {
            line.fields.push_back(field);
        }
        field = Field{};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        ++line.length;
        if (c == u'\n') {
            ++physical;
        }
        if (inQuotes) {
            // Inside quotes a doubled quote stands for one quote character. Both characters are
            // consumed here, so the length is raised a second time to stay the true character
            // count.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field.text += u'"';
                ++i;
                ++line.length;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field.text += c;
            }
            continue;
        }
        // A quote opens a quoted field only as its first character; later in an unquoted field it
        // is ordinary text. Characters after the closing quote are still added to the same field
        // until a separator comes.
        if (c == u'"' && field.text.isEmpty() && !field.quoted) {
            inQuotes = true;
            field.quoted = true;
        } else if (c == u',' || c == u'\r') {
            // In a CR LF pair the CR already ends the field, so the LF that follows adds no field
            // and only closes the line.
            endField();
        } else if (c == u'\n') {
            endField();
            line.ended = true;
            lines.push_back(line);
            line = Line{};
            line.number = physical;
        } else {
            field.text += c;
        }
    }
    // Text after the last line feed becomes a line with ended still false. When the text stops
    // exactly at a line feed the length is 0 and no extra line is added; an empty text gives no
    // lines at all.
    endField();
    if (line.length > 0) {
        lines.push_back(line);
    }
    return lines;
}

// Decimal digits after optional blanks; text that does not begin with a number reads as 0. Empty when the
// number does not fit limit or is negative.
std::optional<uint32_t> Number(const Field& field, uint32_t limit) {
    qsizetype i = 0;
    const QString& t = field.text;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) {
        ++i;
    }
    // A minus sign counts as negative only before a digit, so "-5" is refused while a lone "-"
    // reads as 0.
    if (i < t.size() && t[i] == u'-' && i + 1 < t.size() && t[i + 1].isDigit()) {
        return std::nullopt;
    }
    if (i < t.size() && t[i] == u'+') {
        ++i;
    }
    quint64 value = 0;
    // The limit is tested after each digit, so value stays within 32 bits before the next
    // multiplication and the 64-bit product cannot overflow. With limit 255, "300" goes 3, 30, 300
    // and is refused at the last digit. Reading ends at the first other character, so "12x" gives
    // 12.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        value = value * 10 + static_cast<quint64>(t[i].unicode() - u'0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(value);
}

// A dotted IPv4 address, four numbers 0..255; the first is the most significant byte.
std::optional<uint32_t> Address(const Field& field) {
    const QStringList parts = field.text.trimmed().split(u'.');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    uint32_t address = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok);
        // The length test refuses parts padded with zeros beyond three characters, such as "0010",
        // although their value would fit.
        if (!ok || value > 255 || part.isEmpty() || part.size() > 3) {
            return std::nullopt;
        }
        address = (address << 8) | value;
    }
    return address;
}

// Highest value Number may accept for a member of type T, for example 255 for uint8_t. Meant for
// types of at most 32 bits; a wider maximum would be cut by the cast.
template <class T>
constexpr uint32_t LimitOf() {
    return static_cast<uint32_t>(std::numeric_limits<T>::max());
}

// The position (line, field) of a marker after a position; lines.size() when there is none.
struct Position {
    size_t line = 0;
    size_t field = 0;
};

// Returns the first unquoted field equal to the marker at or after from, or nullopt when there is
// none. from.field applies to the first line searched only; a start beyond the last line or field
// is allowed and simply finds nothing there.
std::optional<Position> FindMarker(const std::vector<Line>& lines, Position from, const QString& marker) {
    for (size_t l = from.line; l < lines.size(); ++l) {
        for (size_t f = l == from.line ? from.field : 0; f < lines[l].fields.size(); ++f) {
            const Field& field = lines[l].fields[f];
            if (!field.quoted && field.text == marker) {
                return Position{l, f};
            }
        }
    }
    return std::nullopt;
}

// May point one past the last field of the line; FindMarker then goes on with the next line.
Position After(Position p) {
    return Position{p.line, p.field + 1};
}

// The fields from begin (its marker included) up to end (excluded).
std::vector<std::pair<Field, int>> FieldsBetween(const std::vector<Line>& lines, Position begin,
                                                 Position end) {
    std::vector<std::pair<Field, int>> fields;
    // end must be a position found after begin, because lines[end.line] is read without a bounds
    // check. The block may stretch over several lines. With the begin marker at index 0, the
    // values start at index 1.
    for (size_t l = begin.line; l <= end.line; ++l) {
        const size_t first = l == begin.line ? begin.field : 0;
        const size_t last = l == end.line ? end.field : lines[l].fields.size();
        for (size_t f = first; f < last; ++f) {
            fields.emplace_back(lines[l].fields[f], lines[l].number);
        }
    }
    return fields;
}

RepeaterImportResult Stop(RepeaterImportStop stop, int line, int channels = 0) {
    return RepeaterImportResult{stop, line, channels};
}

} // namespace

SafeWrite::Outcome RepeaterData::ExportText(const QString& path) const {
    if (!cfg_ || path.isEmpty()) {
        return SafeWrite::NotWritten(path);
    }
    RepeaterModel model;
    // The single blank selects the current configuration instead of a file.
    GetModelInfo(model, QStringLiteral(" "));
    QString text;
    // Six fields, the number import requires before it reads this line as a model line.
    // Frequencies are written in whole MHz: 400000000 becomes 400. A value of fewer than three
    // digits is padded with blanks, which Number skips.
    text += Quoted(CBase::GetLangText(90055_txt)) + u',' + Quoted(model.model) + u',' +
            QString::asprintf("%3.0f", model.freqmin / 1e6) + u',' +
            QString::asprintf("%3.0f", model.freqmax / 1e6) + u',' + QString::number(model.freqno) + u',' +
            Quoted(g_strAppVersion) + QStringLiteral(",\r\n\r\n");

    text += Captions(kGeneralCaptions);
    QString serial;
    GetSerialNumber(serial);
    RepeaterHangTimes hang;
    GetHangTimes(hang);
    text += kCommonBegin + u',' + Quoted(serial) + u',' + QString::number(GetWorkMode()) + u',';
    // Import hands these five to RepeaterHangTimes by position, so this order must match the order
    // in which its members are declared.
    for (int32_t value : {hang.group, hang.privateCall, hang.emergency, hang.hang, hang.sit}) {
        text += QString::number(value) + u',';
    }
    text += kCommonEnd + QStringLiteral("\r\n\r\n");

    text += Captions(kNetCaptions);
    text += kNetBegin + u',';
    for (const char* key : kNetLineKeys) {
        text += ValueText(cfg_.get(), kNet, key) + u',';
    }
    text += kNetEnd + QStringLiteral("\r\n\r\n");

    text += kChannelBegin + QStringLiteral("\r\n");
    text += Captions(kChannelCaptions);
    for (int n = 0; n < GetChannelCount(); ++n) {
        const QString section = ChannelSectionName(n);
        // The name is read apart from the other fields because a missing one must be written as an
        // empty quoted text, not as the "0" that ValueText gives. The loop below therefore starts
        // at the second key.
        const std::optional<QString> name = CfgGetString(cfg_.get(), section, QStringLiteral("chn_name"));
        text += Quoted(name.value_or(QString())) + u',';
        for (const RepeaterKey<C>& key : std::span(kLineKeys).subspan(1)) {
            text += ValueText(cfg_.get(), section, key.name) + u',';
        }
        text += QStringLiteral("\r\n");
    }
    text += kChannelEnd + QStringLiteral("\r\n");

    // The same UTF-16LE form with its byte-order mark as the configuration the repeater exchanges.
    const QByteArray bytes = RepeaterExchange::ConfigurationBytes(text);
    return SafeWrite::ReplaceFile(path, bytes, SafeWrite::Access::OwnerOnly);
}

// Each failure returns at once with its reason and line, and nothing already stored is undone. The
// checks up to the model line come before any write.
RepeaterImportResult RepeaterData::ImportText(const QString& path) {
    if (!cfg_) {
        return Stop(RepeaterImportStop::CannotOpen, 0);
    }
    const std::optional<QByteArray> read = RegularFile::ReadAll(path, kMaxFileBytes);
    if (!read) {
        return Stop(RepeaterImportStop::CannotOpen, 0);
    }
    if (!read->startsWith(QByteArray("\xFF\xFE", 2))) {
        return Stop(RepeaterImportStop::NoByteOrderMark, 1);
    }
    const QByteArray body = read->mid(2);
    // The byte-order mark has been cut off, so fromUtf16 takes the host's byte order, which has to
    // be little-endian here. Dividing by 2 drops an odd last byte.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
    const std::vector<Line> lines = SplitLines(text);
    for (const Line& line : lines) {
        // The length covers the whole logical line. A quote that is never closed swallows the rest
        // of the file into one line, which is typically caught here.
        if (line.length > kMaxLineLength) {
            return Stop(RepeaterImportStop::LineTooLong, line.number);
        }
    }
    if (lines.empty()) {
        return Stop(RepeaterImportStop::NoGeneralBlock, 1);
    }

    // The model line is stored at once.
    const std::vector<Field>& head = lines.front().fields;
    // A first line with fewer fields is passed over: the model stays as it is and the import goes
    // on.
    if (head.size() >= 6) {
        const QString& name = head[1].text;
        if (name != QStringLiteral("HALVIC_REPEATER") && name != QStringLiteral("VTR2160")) {
            return Stop(RepeaterImportStop::ForeignModel, 1);
        }
        // The largest whole MHz value whose Hz value fits 32 bits: 4294 gives 4294000000, while
        // 4295 would wrap in the multiplication below.
        constexpr uint32_t kMaxMHz = UINT32_MAX / 1000000u;
        const std::optional<uint32_t> minMHz = Number(head[2], kMaxMHz);
        const std::optional<uint32_t> maxMHz = Number(head[3], kMaxMHz);
        const std::optional<uint32_t> band = Number(head[4], INT32_MAX);
        if (!minMHz || !maxMHz || !band || name.size() > 31) {
            return Stop(RepeaterImportStop::BadValue, 1);
        }
        RepeaterModel model;
        // The current record is loaded first so that members the line does not carry are written
        // back with the values they had.
        GetModelInfo(model, QStringLiteral(" "));
        model.model = name;
        model.freqmin = *minMHz * 1000000u;
        model.freqmax = *maxMHz * 1000000u;
        model.freqno = static_cast<int32_t>(*band);
        SetModelInfo(model);
    }

    // The general and network values are checked now and stored only once the channel block has ended.
    const Position start{1, 0};
    const std::optional<Position> commonBegin = FindMarker(lines, start, kCommonBegin);
    const std::optional<Position> commonEnd =
        commonBegin ? FindMarker(lines, After(*commonBegin), kCommonEnd) : std::nullopt;
    if (!commonEnd) {
        // Names the line of the begin marker when only the end marker is absent, and 0 when the
        // block was not found at all.
        return Stop(RepeaterImportStop::NoGeneralBlock, commonBegin ? lines[commonBegin->line].number : 0);
    }
    const auto general = FieldsBetween(lines, *commonBegin, *commonEnd);
    const int generalLine = lines[commonBegin->line].number;
    // The begin marker, the serial number, the work mode and five hang times make 8; further
    // fields before the end marker are ignored.
    if (general.size() < 8) {
        return Stop(RepeaterImportStop::ShortGeneralBlock, generalLine);
    }
    const QString serial = general[1].first.text;
    const std::optional<uint32_t> workMode = Number(general[2].first, INT32_MAX);
    std::array<std::optional<uint32_t>, 5> hangValues;
    for (size_t i = 0; i < hangValues.size(); ++i) {
        hangValues[i] = Number(general[3 + i].first, INT32_MAX);
    }
    if (!workMode || std::any_of(hangValues.begin(), hangValues.end(), [](auto v) { return !v; })) {
        return Stop(RepeaterImportStop::BadValue, generalLine);
    }

    // Starting after the end of the general block fixes the order of the blocks: a network block
    // placed earlier in the file is not found.
    const std::optional<Position> netBegin = FindMarker(lines, After(*commonEnd), kNetBegin);
    const std::optional<Position> netEnd =
        netBegin ? FindMarker(lines, After(*netBegin), kNetEnd) : std::nullopt;
    if (!netEnd) {
        return Stop(RepeaterImportStop::NoNetworkBlock, netBegin ? lines[netBegin->line].number : 0);
    }
    const auto network = FieldsBetween(lines, *netBegin, *netEnd);
    const int networkLine = lines[netBegin->line].number;
    // Seven fields are the marker and the six values up to server_ip. The two ports are optional,
    // but only as a pair: with 8 fields the single port is ignored.
    if (network.size() < 7) {
        return Stop(RepeaterImportStop::ShortNetworkBlock, networkLine);
    }
    const std::optional<uint32_t> dhcp = Number(network[1].first, UINT32_MAX);
    const std::optional<uint32_t> localIp = Address(network[2].first);
    const std::optional<uint32_t> mask = Address(network[3].first);
    const std::optional<uint32_t> gateway = Address(network[4].first);
    const std::optional<uint32_t> asServer = Number(network[5].first, UINT32_MAX);
    const std::optional<uint32_t> serverIp = Address(network[6].first);
    const bool hasPorts = network.size() >= 9;
    // Without ports the 0 only lets the check below pass; it is not stored, because hasPorts is
    // asked again before the ports are copied.
    const std::optional<uint32_t> serverPort = hasPorts ? Number(network[7].first, UINT32_MAX) : 0u;
    const std::optional<uint32_t> localPort = hasPorts ? Number(network[8].first, UINT32_MAX) : 0u;
    if (!dhcp || !localIp || !mask || !gateway || !asServer || !serverIp || !serverPort || !localPort) {
        return Stop(RepeaterImportStop::BadValue, networkLine);
    }

    const std::optional<Position> channelBegin = FindMarker(lines, After(*netEnd), kChannelBegin);
    const std::optional<Position> channelEnd =
        channelBegin ? FindMarker(lines, After(*channelBegin), kChannelEnd) : std::nullopt;
    // Channel lines are read from the line after the begin marker, so an end marker on the same
    // line leaves no block to read.
    if (!channelEnd || !lines[channelBegin->line].ended || channelEnd->line == channelBegin->line) {
        return Stop(RepeaterImportStop::NoChannelBlock, channelBegin ? lines[channelBegin->line].number : 0);
    }
    int stored = 0;
    for (size_t l = channelBegin->line + 1; l <= channelEnd->line; ++l) {
        const Line& line = lines[l];
        if (l == channelEnd->line) {
            // Fields in front of CHANNEL_END mean that the last channel line has no line end of
            // its own. Channels stored before it stay, and their number is reported.
            if (channelEnd->field > 0) {
                return Stop(RepeaterImportStop::UnendedChannelLine, line.number, stored);
            }
            break;
        }
        // Skips blank lines, which have a length of 2 with CR LF. An exported channel line cannot
        // be this short, as its thirteen commas alone exceed the bound.
        if (line.length < 10) {
            continue;
        }
        if (line.fields.size() < kChannelLineFields) {
            return Stop(RepeaterImportStop::ShortChannelLine, line.number, stored);
        }
        // Caption text does not begin with a number and so reads as 0; a line whose type is 0 is
        // skipped the same way. A negative or too large type becomes 1 here, so it is not skipped
        // but reaches the value check and stops the import.
        if (Number(line.fields[1], UINT32_MAX).value_or(1) == 0) {
            continue; // the caption line
        }
        // Tested only for a line that really holds a channel, so blank lines after the sixteenth
        // do no harm.
        if (stored >= kRepeaterChannelSlots) {
            return Stop(RepeaterImportStop::TooManyChannels, line.number, stored);
        }
        // A fresh record for each line: members without a field on the line keep the record's
        // initial values, and SetChannel is called with its default of every key, not only those
        // thirteen.
        RepeaterChannel channel;
        channel.chn_name = line.fields[0].text;
        bool valid = channel.chn_name.size() <= kRepeaterChannelNameMax;
        for (int i = 1; i < kChannelLineFields && valid; ++i) {
            // Each table entry holds a pointer to a member of one of several types; visit picks
            // the actual type, which sets the range the field may have. A member that is not an
            // integer is left alone.
            std::visit(
                [&](auto member) {
                    using V = std::remove_reference_t<decltype(channel.*member)>;
                    if constexpr (std::is_integral_v<V>) {
                        const std::optional<uint32_t> value =
                            Number(line.fields[static_cast<size_t>(i)], LimitOf<V>());
                        valid = valid && value.has_value();
                        // The 0 stored for a bad value goes nowhere, since valid is then false and
                        // the record is dropped below.
                        channel.*member = static_cast<V>(value.value_or(0));
                    }
                },
                kLineKeys[i].member);
        }
        if (!valid || channel.type > kRepeaterChannelMixed) {
            return Stop(RepeaterImportStop::BadValue, line.number, stored);
        }
        // Slots are filled from 0 in the order of the lines, not by any number in the file. The
        // skipped lines take no slot.
        SetChannel(channel, stored++);
    }

    // From here on the import no longer stops: every block has been found and its values parsed.
    SetSerialNumber(serial);
    SetWorkMode(static_cast<int32_t>(*workMode));
    SetHangTimes(RepeaterHangTimes{static_cast<int32_t>(*hangValues[0]), static_cast<int32_t>(*hangValues[1]),
                                   static_cast<int32_t>(*hangValues[2]), static_cast<int32_t>(*hangValues[3]),
                                   static_cast<int32_t>(*hangValues[4])});
    // Starts from the current settings, so the ports keep their values when the file has none.
    RepeaterNetSettings net;
    GetNetSettings(net);
    net.use_dhcp = *dhcp;
    net.local_ip = *localIp;
    net.mask_ip = *mask;
    net.gateway_ip = *gateway;
    net.use_as_server = *asServer;
    net.server_ip = *serverIp;
    if (hasPorts) {
        net.server_port = *serverPort;
        net.local_port = *localPort;
    }
    SetNetSettings(net);
    // Runs last, so that defaults go only to keys still missing after the file's values are in.
    AddMissingDefaults();
    return RepeaterImportResult{RepeaterImportStop::None, 0, stored};
}
