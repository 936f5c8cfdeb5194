// The page factories and the page commands agree: every page the program can create is reached by a command,
// and every class a command names is either created by a factory or listed here as not built yet.
#include "app/PageFactories.h"
#include "app/CommandTable.h"

#include <QSet>
#include <QString>
#include <array>
#include <gtest/gtest.h>

namespace {

// The page classes the commands name that the program does not create yet. A page that gets built leaves
// this list; a command naming a class that is neither built nor listed is a typo.
constexpr std::array<const char*, 0> kNotBuilt{};

QSet<QString> CommandClasses() {
    QSet<QString> classes;
    for (const CommandTable::PageCommand& command : CommandTable::PageCommands()) {
        classes.insert(QString::fromLatin1(command.pageClass));
        if (command.variantClass) {
            classes.insert(QString::fromLatin1(command.variantClass));
        }
    }
    return classes;
}

} // namespace

TEST(PageFactories, EveryFactoryIsReachedByACommand) {
    const QSet<QString> commands = CommandClasses();
    ASSERT_FALSE(PageFactories::All().empty());
    for (const PageFactories::Row& row : PageFactories::All()) {
        EXPECT_TRUE(commands.contains(QString::fromLatin1(row.pageClass))) << row.pageClass;
        EXPECT_EQ(PageFactories::Find(QString::fromLatin1(row.pageClass)), &row)
            << "listed twice: " << row.pageClass;
    }
}

TEST(PageFactories, EveryCommandClassIsBuiltOrListedAsNotBuilt) {
    QSet<QString> notBuilt;
    for (const char* name : kNotBuilt) {
        notBuilt.insert(QString::fromLatin1(name));
    }
    for (const QString& cls : CommandClasses()) {
        const bool built = PageFactories::Find(cls) != nullptr;
        EXPECT_NE(built, notBuilt.contains(cls))
            << cls.toStdString()
            << (built ? " is built and still listed" : " has no factory and is not listed");
    }
    // A listed name no command uses is a stale entry.
    for (const QString& cls : notBuilt) {
        EXPECT_TRUE(CommandClasses().contains(cls)) << cls.toStdString();
    }
}
