// The reference table cannot fall behind the record layouts: every member of a record struct whose name marks
// a record number (a channel, contact, zone, list, system, key, telegram, group, sequence, template, target,
// message, alert tone or answer) has a row in the table, or is listed here as naming no record, with the
// reason. The layouts are read from the headers themselves, so a new member is met without anyone listing it.
#include "codeplug/rules/ReferenceFields.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace tablerules;

namespace {

// Members named like a reference that hold no record number.
const std::map<QString, const char*> kNamesNoRecord = {
    {"DTMF_DECODE_INFO.idleAutoAnswer", "a switch"},
    {"TWO_TONE_DECODE_INFO.autoAnswer", "a switch"},
    {"FIVE_TONE_DECODE_INFO.individualCallAlertTone", "a switch"},
    {"FIVE_TONE_DECODE_INFO.groupCallAlertTone", "a switch"},
    {"FIVE_TONE_DECODE_INFO.missedCallAlertTone", "a switch"},
    {"FIVE_TONE_DECODE_INFO.matchingEncodeTelegram", "a number of a fixed list of 32, no record"},
    {"FIVE_TONE_ENCODE_TEL_INFO.expectAnswer", "a choice of the page's list"},
    {"MDC_SHORT_MESSAGE_INFO.expectAnswer", "a choice of the page's list"},
    {"MDC_STATUS_INFO.expectAnswer", "a choice of the page's list"},
    {"MDC_SYSTEM_INFO.callAlertTone", "a built-in tone"},
    {"SIGNALLING_ANALOG_INFO.callAlertTone", "a built-in tone"},
    {"SIGNALLING_ANALOG_INFO.messageAlertTone", "a built-in tone"},
    {"SIGNALLING_ANALOG_INFO.selectiveCallAlertTone", "a built-in tone"},
    {"EMERGENCY_OTHER_INFO.loneWorkerPreAlertTone", "a built-in tone"},
    {"GENERAL_VIBRATE_INFO.message", "a switch"},
    {"GPS_INFO.timeZone", "a list index"},
    {"PDT_GPS_INFO.timeZone", "a list index"},
    {"SIGNALLING_FIVE_TONE_INFO.missedCallList", "a switch"},
    {"MPT_HUNT_EXTRA_INFO.currentGroup", "a switch: calls go to the current group"},
    {"MPT_KEY_INFO.sideKey", "key function codes"},
    {"MPT_CONTROL_CHANNEL_INFO.channel", "a radio channel of the trunked network"},
    {"MPT_HUNT_INFO.firstChannel", "a radio channel of the trunked network"},
    {"MPT_HUNT_INFO.lastChannel", "a radio channel of the trunked network"},
    {"PDT_FIXED_CHANNEL_INFO.channel", "a radio channel of the trunked network"},
    {"PDT_FLEX_CHANNEL_INFO.channel", "a radio channel of the trunked network"},
    {"PDT_QUICK_SWITCH_INFO.channel", "a radio channel of the trunked network"},
    {"PDT_HUNT_INFO.firstChannel", "a radio channel of the trunked network"},
    {"PDT_HUNT_INFO.lastChannel", "a radio channel of the trunked network"},
};

// The record structs of the headers: struct name -> member name -> member type.
using Layouts = std::map<QString, std::map<QString, QString>>;

QStringList LayoutHeaders() {
    const QString root = QStringLiteral(VORL_SOURCE_DIR "/src/codeplug/");
    QStringList files = {root + QStringLiteral("AreaMap.h")};
    for (const QString& name : QDir(root + QStringLiteral("areas")).entryList({QStringLiteral("*.h")})) {
        files << root + QStringLiteral("areas/") + name;
    }
    return files;
}

Layouts ReadLayouts(const QStringList& files) {
    static const QRegularExpression structs(QStringLiteral(R"(struct\s+(\w+)\s*\{(.*?)\n\};)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression member(
        QStringLiteral(R"(^\s*([A-Za-z_][\w:]*)\s+(\w+)\s*(\[[^\]]*\])?\s*;)"));
    Layouts layouts;
    for (const QString& path : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto s = structs.globalMatch(text); s.hasNext();) {
            const QRegularExpressionMatch m = s.next();
            auto& members = layouts[m.captured(1)];
            for (const QString& line : m.captured(2).split(u'\n')) {
                if (const QRegularExpressionMatch f = member.match(line); f.hasMatch()) {
                    members[f.captured(2)] = f.captured(1);
                }
            }
        }
    }
    return layouts;
}

// A member whose name marks a record number: an integer named for what it names.
bool NamesARecord(const QString& name, const QString& type) {
    static const QRegularExpression integer(QStringLiteral(R"(^u?int(8|16|32)_t$)"));
    static const QRegularExpression named(QStringLiteral(
        R"(^([a-z][A-Za-z0-9]*?)?(Channel|Contact|Zone|List|System|Key|Telegram|Group|Sequence|Personality|)"
        R"(Target|Message|RingTone|AlertTone|Answer)\d?$|^(channel|contact|zone|system|telegram|sequence|)"
        R"(personality|members|message|target|ringTone|alertTone)\d?$)"));
    return integer.match(type).hasMatch() && named.match(name).hasMatch();
}

// "STRUCT.member" of a row, the member found through the layouts: "GENERAL_TIME_INFO.alarm1.ringTone" is the
// member ringTone of the type of alarm1. Empty when the row names a whole area or a member the layouts lack.
QString DeclaredMember(const Layouts& layouts, std::string_view rowName) {
    QStringList path = QString::fromUtf8(rowName.data(), static_cast<qsizetype>(rowName.size()))
                           .remove(QRegularExpression(QStringLiteral(R"(\[\d*\])")))
                           .split(u'.');
    if (path.size() < 2) {
        return {};
    }
    QString owner = path.takeFirst();
    while (path.size() > 1) {
        const auto s = layouts.find(owner);
        if (s == layouts.end() || !s->second.count(path.first())) {
            return {};
        }
        owner = s->second.at(path.takeFirst());
    }
    const auto s = layouts.find(owner);
    return s != layouts.end() && s->second.count(path.first()) ? owner + u'.' + path.first() : QString();
}

} // namespace

TEST(ReferenceLayoutTest, EveryMemberThatNamesARecordHasARowInTheReferenceTable) {
    const Layouts layouts = ReadLayouts(LayoutHeaders());
    ASSERT_GT(layouts.size(), 50U) << "the record structs were not found";
    std::set<QString> rows;
    for (const ReferenceField& f : ReferenceFields()) {
        const QString member = DeclaredMember(layouts, f.name);
        if (f.name.find('.') != std::string_view::npos) {
            EXPECT_FALSE(member.isEmpty()) << "row " << f.name << " names no member of the layouts";
        }
        rows.insert(member);
    }
    QStringList missing;
    QStringList listedNeedlessly;
    for (const auto& [record, members] : layouts) {
        for (const auto& [name, type] : members) {
            const QString member = record + u'.' + name;
            if (!NamesARecord(name, type)) {
                continue;
            }
            const bool hasRow = rows.count(member) != 0;
            const bool namesNoRecord = kNamesNoRecord.count(member) != 0;
            if (!hasRow && !namesNoRecord) {
                missing << member;
            } else if (hasRow && namesNoRecord) {
                listedNeedlessly << member;
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "members that name a record without a row in the reference table:\n"
                                   << missing.join(u'\n').toStdString();
    EXPECT_TRUE(listedNeedlessly.isEmpty()) << "members with a row listed as naming no record:\n"
                                            << listedNeedlessly.join(u'\n').toStdString();
    for (const auto& [member, why] : kNamesNoRecord) {
        const QStringList parts = member.split(u'.');
        const auto s = layouts.find(parts[0]);
        EXPECT_TRUE(s != layouts.end() && s->second.count(parts[1]))
            << member.toStdString() << " (" << why << ") is no longer in the layouts";
    }
}
