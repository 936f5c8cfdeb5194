#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

// Compares a listing with its golden file tests/app/golden/<name>.txt; with VORL_UPDATE_GOLDEN set, writes
// the listing there instead.
inline void ExpectGoldenListing(const char* name, const QString& listing) {
    QFile file(QStringLiteral(VORL_SOURCE_DIR "/tests/app/golden/") + QLatin1String(name) +
               QStringLiteral(".txt"));
    if (qEnvironmentVariableIsSet("VORL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(listing.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing golden listing " << name;
    EXPECT_EQ(listing.toStdString(), QString::fromUtf8(file.readAll()).toStdString());
}
