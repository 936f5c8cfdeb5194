#pragma once

#include "codeplug/LoadResult.h"
#include "platform/SafeWrite.h"

#include <QString>

class CMachineData;
class CTextTable;

// The CSV exchange file: the channels, zones, scan lists, DMR contacts, RX group lists, quick texts and
// status messages of a codeplug as a UTF-16LE table (byte-order mark FF FE, TAB after every cell, CR LF after
// every line). The export writes it from the image; the import reads it back, replacing those lists.

// The version of the file being imported: the digits of its version text ("V2.16" gives 216). The channel
// import reads the newer channel cells only from files of a high enough version.
extern int g_nCsvVersion;

// ---- Export: each part of the file as text, read from the image only ----
QString ExportCsvHeader(const CMachineData& data);
QString ExportCsvChannels(const CMachineData& data);
QString ExportCsvZones(const CMachineData& data);
QString ExportCsvScanLists(const CMachineData& data);
QString ExportCsvContacts(const CMachineData& data);
QString ExportCsvRxGroupLists(const CMachineData& data);
QString ExportCsvQuickTexts(const CMachineData& data);
QString ExportCsvStatusMessages(const CMachineData& data);
// The text followed by CR LF.
QString CsvLine(const QString& text);
// The whole file's text, every part in file order and the final empty line.
QString ExportCsv(const CMachineData& data);
// Writes the whole file (through a temporary file renamed over the target, so an existing file stays whole
// when the write fails). The outcome tells why when it was not written.
SafeWrite::Outcome ExportCsvFile(const CMachineData& data, const QString& path);

// ---- Import ----
// Header cells of the loaded table (data.m_csvTable): model name, lower and upper band limit, band number.
QString GetCsvModel(const CMachineData& data);
QString GetCsvMinFreq(const CMachineData& data);
QString GetCsvMaxFreq(const CMachineData& data);
QString GetCsvBand(const CMachineData& data);
// Sets g_nCsvVersion from the header's version text; false (g_nCsvVersion unchanged) when that text holds no
// "." or no number.
bool ParseCsvVersion(const CMachineData& data);

// The section readers: each replaces its lists in data with the cells of table, and fails when a count, a
// number or a cell of its section is bad, with the refusal of a record number that is not a number, lies
// outside the table or names a record of an earlier line (data is then partly changed: run them on a
// scratch image).
LoadResult ImportCsvChannels(CMachineData& data, const CTextTable& table);
LoadResult ImportCsvZones(CMachineData& data, const CTextTable& table);
LoadResult ImportCsvScanLists(CMachineData& data, const CTextTable& table);
LoadResult ImportCsvContacts(CMachineData& data, const CTextTable& table);
LoadResult ImportCsvRxGroupLists(CMachineData& data, const CTextTable& table);
LoadResult ImportCsvQuickTexts(CMachineData& data, const CTextTable& table);
LoadResult ImportCsvStatusMessages(CMachineData& data, const CTextTable& table);
// All seven readers in file order on a scratch copy of data, from data.m_csvTable, after which the rest of
// the image follows the replaced tables as after edits on their pages (tablerules::RepairAfterBulkChange:
// what named a record that is gone or changed kind is cleared or re-pointed, the zones the file wrote lose
// the members naming a PDT contact that is not there or not a group they take); data takes the result only
// when all of them succeeded. A failure leaves data as it was.
LoadResult ImportCsv(CMachineData& data);

// The whole import of a loaded table (data.m_csvTable): model, band and version checks, then the sections.
// Nothing changes unless everything is valid; then the lists (the zones as ImportCsv leaves them), the band
// limits of the radio information and the band globals are taken over and the codeplug is marked modified.
// A failure names the language text that reports it (LoadResult::FailureText): 250 for a file of no known
// model (also an unreadable file), 80018 for a file of another band, 80942 for a receive group list with more
// members than a list holds (kDmrGroupMemberLimit), 245 for a bad version or a bad section; or the refused
// record number with its table (a number two lines of a section name, one outside the table, a cell that
// holds no number).
LoadResult ImportCsvTable(CMachineData& data);
// Loads the file into data.m_csvTable and imports it (ImportCsvTable).
LoadResult ImportCsvFile(CMachineData& data, const QString& path);
