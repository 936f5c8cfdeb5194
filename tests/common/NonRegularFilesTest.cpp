// Files given as documents that are no regular files (a FIFO nobody writes, a device that never ends, a
// folder) are refused at once by every reader of the common library.
#include "common/Base.h"
#include "common/DibImage.h"
#include "common/IniLib.h"
#include "common/TextTable.h"
#include "support/DeviceNode.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <sys/stat.h>

TEST(NonRegularFiles, EveryReaderRefusesThemAtOnce) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("language.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    const QString noZero = MakeDeviceNode(zero, MemoryDevice::Zero);
    const auto start = std::chrono::steady_clock::now();
    for (const QString& path :
         noZero.isEmpty() ? QStringList{fifo, zero, dir.path()} : QStringList{fifo, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        CTextTable table;
        EXPECT_FALSE(table.LoadFile(path));
        const auto cfg = CfgLoad(path);
        EXPECT_EQ(cfg->state, 0);
        EXPECT_TRUE(cfg->sections.empty());
        CDibImage picture;
        bool wrongFormat = true;
        EXPECT_FALSE(picture.LoadBmpFile(path, wrongFormat));
        QString hex;
        EXPECT_EQ(CBase::ReadFileAsHexText(path, hex), -1);
        std::array<uint8_t, 64> head{};
        EXPECT_EQ(CBase::ReadFileToBuffer(path, head), -1);
    }
    EXPECT_FALSE(CBase::FileExists(fifo));
    // Read, the FIFO would hold the reader for ever and the zero device fill it for as long.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    if (!noZero.isEmpty()) {
        GTEST_SKIP() << "the device case: " << noZero.toStdString();
    }
}
