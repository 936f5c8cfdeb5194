/*
 * Checks the text export and import of RepeaterData: a UTF-16 file with a byte-order mark, a model
 * line, then general, network and channel blocks. The fixture builds a language list and a default
 * configuration in a temporary folder, and each of its tests starts from that state. Some tests
 * export and read the file back, others feed hand-built text through ImportFile. Expected line
 * numbers and field positions rest on the exact layout ImportFile gives, so a change there shifts
 * them.
 */
#include "repeater/RepeaterData.h"

#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Skips the two bytes of the byte-order mark and reads the rest as 16-bit units, hence the halved
// size. The content must hold the mark, which the export test asserts before calling this.
QString FileText(const QByteArray& bytes) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                              (bytes.size() - 2) / 2);
}

// The blocks of an export file written by hand as a spreadsheet user would keep it.
QString ImportFile(const QString& model, const QString& general, const QString& net,
                   const QString& channels) {
    return "Model," + model +
           ",400,470,1,2.16,\r\n\r\n"
           "genset,,,\r\n" +
           general +
           "\r\n\r\n"
           "netset,,,\r\n" +
           net +
           "\r\n\r\n"
           "CHANNEL_BEGIN\r\nName,Type,Tx,Rx,Pow,BW,CC,TxT,TxD,TxC,RxT,RxD,RxC,\r\n" +
           channels + "CHANNEL_END\r\n";
}

const QString kGeneral = "COMMON_BEGIN,SN-9,1,100,200,300,400,500,COMMON_END";
const QString kNet = "NET_BEGIN,0,10.0.0.2,255.255.0.0,10.0.0.1,1,10.0.0.9,7000,7001,NET_END";
// Thirteen fields, each closed by a comma. The seventh, 7, is the colour code that the import test
// reads back as cc.
const QString kChannel = "Imported,1,440000000,445000000,2,1,7,0,0,0,0,0,0,\r\n";

class RepeaterTextTest : public ::testing::Test {
protected:
    // Declared before data, so it is destroyed after it: members go in reverse order.
    TempProgramFolder folder;
    RepeaterData data;

    void SetUp() override {
        folder.WriteText("language/lang_info.ini", "[LANGUAGE1]\nfile=./language/lang_en.txt\n");
        // Only a few captions are given on purpose: the export test relies on the absent ones
        // coming out as empty quoted fields.
        folder.WriteUtf16("language/lang_en.txt",
                          "[SECTION_LANG]\r\nchnset1=Channel 1\r\nchnset2=Channel 2\r\n"
                          "chnset3=Channel 3\r\nchnset4=Channel 4\r\nchnset5=Channel 5\r\n"
                          "genset=General\r\nchn_name=Name\r\n");
        // The language files must be written before the list is built, and the list built before a
        // language is selected.
        LangInitList();
        ASSERT_TRUE(LangSelect(0));
        g_strAppVersion = "2.16";
        data.SetConfig(CfgLoad(folder.FilePath("chcu_config.ini")));
        data.AddMissingDefaults();
        // The two frequencies in Hz appear in the exported model line as 400 and 470.
        RepeaterModel model{2, 0, "VTR2160", 1, 400000000, 470000000};
        data.SetModelInfo(model);
    }
    void TearDown() override { LangFreeAll(); }

    RepeaterImportResult Import(const QString& text) {
        return data.ImportText(folder.WriteFile("import.csv", Utf16WithBom(text)));
    }
    QString Serial() const {
        QString serial;
        data.GetSerialNumber(serial);
        return serial;
    }
};

} // namespace

TEST_F(RepeaterTextTest, ExportWritesTheBlocksLineByLine) {
    data.SetSerialNumber("S1");
    data.SetWorkMode(3);
    const QString path = folder.FilePath("out.csv");
    ASSERT_TRUE(data.ExportText(path));
    const QByteArray bytes = folder.ReadFile("out.csv");
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QStringList lines = FileText(bytes).split("\r\n");
    EXPECT_TRUE(lines[0].endsWith(",VTR2160,400,470,1,2.16,")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "General,\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",")
        << "captions missing from the language file are kept as empty fields";
    EXPECT_EQ(lines[3], "COMMON_BEGIN,S1,3,4000,4000,4000,4000,4000,COMMON_END");
    EXPECT_EQ(lines[6],
              "NET_BEGIN,0,192.168.1.100,255.255.255.0,192.168.1.1,0,192.168.1.180,10405,10405,NET_END");
    EXPECT_EQ(lines[8], "CHANNEL_BEGIN");
    EXPECT_TRUE(lines[9].startsWith("Name,\"\","));
    EXPECT_EQ(lines[10], "Channel 1,2,410012500,400012500,1,0,0,0,19,670,0,19,670,")
        << "an analog channel has no colour code key: written 0";
    EXPECT_EQ(lines[11], "CHANNEL_END");
}

TEST_F(RepeaterTextTest, ExportThenImportKeepsTheExportedFieldsAndZeroesTheOthers) {
    // An empty serial number has to be exported as a quoted field: a bare empty one is refused as
    // ShortGeneralBlock in the malformed cases below.
    data.SetSerialNumber("");
    data.SetHangTimes({1000, 2000, 3000, 5000, 6000});
    // The comma and the quotes would split or end the field if the export did not escape them.
    data.RenameChannel(0, "Dock, \"north\"");
    const int second = data.AddChannel(kRepeaterChannelMixed);
    RepeaterChannel mixed = *data.GetChannel(second);
    mixed.cc = 9;
    mixed.sql = 5;
    mixed.digital_encrypt_key_id = 4;
    data.SetChannel(mixed, second);
    // A copy taken before the rename below, so it keeps the exported values to compare with.
    const RepeaterChannel first = *data.GetChannel(0);
    const QString path = folder.FilePath("round.csv");
    ASSERT_TRUE(data.ExportText(path));

    // Overwrites what was exported, so the checks below can pass only if the import restores it.
    data.SetSerialNumber("changed");
    data.SetHangTimes({1, 1, 1, 1, 1});
    data.RenameChannel(0, "changed");
    const RepeaterImportResult result = data.ImportText(path);
    ASSERT_TRUE(result.Ok()) << static_cast<int>(result.stop) << " line " << result.line;
    EXPECT_EQ(result.channels, 2);
    EXPECT_EQ(Serial(), "") << "an empty serial number survives, quoted";
    RepeaterHangTimes hang;
    data.GetHangTimes(hang);
    EXPECT_EQ(hang.emergency, 3000);
    EXPECT_EQ(data.GetChannel(0)->chn_name, first.chn_name);
    EXPECT_EQ(data.GetChannel(0)->send_freq, first.send_freq);
    EXPECT_EQ(data.GetChannel(0)->cdcss_code_tx, first.cdcss_code_tx);
    EXPECT_EQ(data.GetChannel(0)->n5tone_sys, 0) << "not carried by the file";
    EXPECT_EQ(data.GetChannel(1)->cc, 9);
    EXPECT_EQ(data.GetChannel(1)->digital_encrypt_key_id, 0);
}

TEST_F(RepeaterTextTest, ImportStoresWhatTheFileCarries) {
    data.AddChannel(kRepeaterChannelDigital);
    data.AddChannel(kRepeaterChannelDigital);
    data.AddChannel(kRepeaterChannelDigital);
    data.AddChannel(kRepeaterChannelDigital);
    ASSERT_EQ(data.GetChannelCount(), 5);
    // The replacements work on copies, since replace() changes the string it is called on.
    const QString channels = kChannel + QString(kChannel).replace("Imported", "Second") +
                             QString(kChannel).replace("Imported", "Third");
    // The header names another model than the configured VTR2160 and is still accepted; the
    // configured name stays, as checked at the end.
    const RepeaterImportResult result = Import(ImportFile("HALVIC_REPEATER", kGeneral, kNet, channels));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(data.GetChannelCount(), 5) << "channels 3 and 4 are kept";
    EXPECT_EQ(data.GetChannel(2)->chn_name, "Third");
    EXPECT_EQ(data.GetChannel(3)->chn_name, "Channel 4");
    EXPECT_EQ(data.GetChannel(0)->send_freq, 440000000u);
    EXPECT_EQ(data.GetChannel(0)->cc, 7);
    EXPECT_EQ(Serial(), "SN-9");
    EXPECT_EQ(data.GetWorkMode(), 1);
    RepeaterNetSettings net;
    data.GetNetSettings(net);
    EXPECT_EQ(net.local_ip, 0x0A000002u);
    EXPECT_EQ(net.server_port, 7000u);
    EXPECT_EQ(net.local_port, 7001u);
    EXPECT_EQ(net.slot_id1, 1u) << "keys the file does not carry keep their values";
    RepeaterModel model;
    data.GetModelInfo(model, " ");
    EXPECT_EQ(model.model, "VTR2160");
    EXPECT_EQ(model.type, 2) << "type and sub-type stay the configuration's";
}

// Each malformed file stops where the fault is and says at which line.
TEST_F(RepeaterTextTest, MalformedFilesStopWithTheirLine) {
    struct Case {
        const char* what;
        QByteArray bytes;
        RepeaterImportStop stop;
        int line;
        // Chooses the serial number expected after the stop: SN-9 if stored, otherwise the default
        // 123456. It is false in every row, even where the fault lies in the channels, after a
        // good general block.
        bool generalStored;
    };
    const QString good = ImportFile("VTR2160", kGeneral, kNet, kChannel);
    QString twelve = kChannel;
    // Takes off the final "0," and the line end, four characters; the row that uses it adds the
    // line end again.
    twelve.chop(4); // drops the last field and its comma
    const Case cases[] = {
        {"no byte-order mark", good.toUtf8(), RepeaterImportStop::NoByteOrderMark, 1, false},
        {"foreign model", Utf16WithBom(ImportFile("XR410", kGeneral, kNet, kChannel)),
         RepeaterImportStop::ForeignModel, 1, false},
        {"no general end", Utf16WithBom(ImportFile("VTR2160", "COMMON_BEGIN,1,2,3", kNet, kChannel)),
         RepeaterImportStop::NoGeneralBlock, 4, false},
        {"empty serial number unquoted",
         Utf16WithBom(
             ImportFile("VTR2160", "COMMON_BEGIN,,1,100,200,300,400,500,COMMON_END", kNet, kChannel)),
         RepeaterImportStop::ShortGeneralBlock, 4, false},
        {"short network block",
         Utf16WithBom(ImportFile("VTR2160", kGeneral, "NET_BEGIN,0,1.2.3.4,NET_END", kChannel)),
         RepeaterImportStop::ShortNetworkBlock, 7, false},
        {"bad address",
         Utf16WithBom(ImportFile("VTR2160", kGeneral,
                                 "NET_BEGIN,0,10.0.0.300,255.0.0.0,1.1.1.1,1,2.2.2.2,NET_END", kChannel)),
         RepeaterImportStop::BadValue, 7, false},
        {"twelve fields", Utf16WithBom(ImportFile("VTR2160", kGeneral, kNet, kChannel + twelve + "\r\n")),
         RepeaterImportStop::ShortChannelLine, 12, false},
        {"frequency beyond 32 bits",
         Utf16WithBom(ImportFile("VTR2160", kGeneral, kNet, "Big,1,4294967296,1,1,1,1,1,1,1,1,1,1,\r\n")),
         RepeaterImportStop::BadValue, 11, false},
        {"unknown channel kind",
         Utf16WithBom(ImportFile("VTR2160", kGeneral, kNet, "K,7,1,1,1,1,1,1,1,1,1,1,1,\r\n")),
         RepeaterImportStop::BadValue, 11, false},
        {"seventeen channels", Utf16WithBom(ImportFile("VTR2160", kGeneral, kNet, kChannel.repeated(17))),
         RepeaterImportStop::TooManyChannels, 27, false},
        {"overlong line",
         Utf16WithBom(
             ImportFile("VTR2160", kGeneral, kNet, QString(300, u'x') + ",1,1,1,1,1,1,1,1,1,1,1,1,\r\n")),
         RepeaterImportStop::LineTooLong, 11, false},
        {"no channel end",
         Utf16WithBom(ImportFile("VTR2160", kGeneral, kNet, kChannel).remove(QStringLiteral("CHANNEL_END"))),
         RepeaterImportStop::NoChannelBlock, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row and given no model, yet VTR2160 passes the header check.
        RepeaterData fresh;
        fresh.SetConfig(CfgLoad(folder.FilePath("fresh.ini")));
        fresh.AddMissingDefaults();
        const RepeaterImportResult result = fresh.ImportText(folder.WriteFile("bad.csv", c.bytes));
        EXPECT_EQ(result.stop, c.stop);
        EXPECT_EQ(result.line, c.line);
        QString serial;
        fresh.GetSerialNumber(serial);
        EXPECT_EQ(serial, c.generalStored ? "SN-9" : "123456") << "general values wait for the channel end";
    }
}

TEST_F(RepeaterTextTest, AFileThatCannotBeReadChangesNothing) {
    // Nothing writes missing.csv, so the import stops at opening it and the default channel name
    // must remain.
    const RepeaterImportResult result = data.ImportText(folder.FilePath("missing.csv"));
    EXPECT_EQ(result.stop, RepeaterImportStop::CannotOpen);
    EXPECT_EQ(data.GetChannel(0)->chn_name, "Channel 1");
}
