#include "platform/UserDataFolder.h"

#include "support/VariableScope.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

// The program's folder in the user's data folder, as the desktop convention finds that: XDG_DATA_HOME when it
// is an absolute path, else .local/share in the home (a relative XDG_DATA_HOME is no data folder and is
// passed over); none for a user without a home of their own (HOME unset, empty or the root) or whose data
// folder is the root. Only the path is worked out: nothing is made.
TEST(UserDataFolder, IsTheUsersDataFolderOrNone) {
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const bool testMode = QStandardPaths::isTestModeEnabled();
    QCoreApplication::setOrganizationName(QStringLiteral("Maker"));
    QCoreApplication::setApplicationName(QStringLiteral("Tool"));
    QStandardPaths::setTestModeEnabled(false);
    const VariableScope home("HOME");
    const VariableScope dataHome("XDG_DATA_HOME");
    const auto none = std::nullopt;
    const struct {
        std::optional<QByteArray> home;
        std::optional<QByteArray> dataHome;
        QString folder;
    } cases[] = {
        {"/home/ann", none, "/home/ann/.local/share/Maker/Tool"},
        {"/home/ann", "", "/home/ann/.local/share/Maker/Tool"},
        {"/home/ann", "/data/ann", "/data/ann/Maker/Tool"},
        {"/home/ann", "/data//ann/", "/data/ann/Maker/Tool"},
        {"/home/ann", "share", "/home/ann/.local/share/Maker/Tool"},
        {"/home/ann", "./share", "/home/ann/.local/share/Maker/Tool"},
        {"/home/ann", "../ann/share", "/home/ann/.local/share/Maker/Tool"},
        {"/home/ann", "/", ""},
        {"/home/ann", "//", ""},
        {none, none, ""},
        {"", none, ""},
        {"/", none, ""},
        {"//", "", ""},
        {none, "share", ""},
        {"/", "share", ""},
        {none, "/data/ann", "/data/ann/Maker/Tool"},
        {none, "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("HOME " + (c.home ? '"' + c.home->toStdString() + '"' : std::string("unset")) +
                     ", XDG_DATA_HOME " +
                     (c.dataHome ? '"' + c.dataHome->toStdString() + '"' : std::string("unset")));
        home.Set(c.home);
        dataHome.Set(c.dataHome);
        EXPECT_EQ(UserDataFolder::Path(), c.folder);
    }
    QStandardPaths::setTestModeEnabled(testMode);
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
}
