// What mivra decides at start before it shows a window: whether to ask for
// the password, whether to go on, with which exit code, and the auto-update
// option read from the pwd row.

#include "Startup.h"
#include "TestSupport.h"
#include "protection/Password.h"
#include "store/Database.h"

#include <gtest/gtest.h>

namespace {

TEST(Startup, LoginOnlyWhenAPasswordIsSetAndCancelEndsQuietly)
{
    struct Case {
        const char* what;
        const char* password;  // "" for none
        bool autoUpdate;
        bool loginAccepts;
        bool asked;  // the login window comes up
        LedgerStart start;
    };
    const Case cases[] = {
        {"no password", "", false, false, false, {true, 0}},
        {"no password, auto-update on", "", true, false, false, {true, 0}},
        {"password accepted", "secret", true, true, true, {true, 0}},
        {"login cancelled", "secret", false, false, true, {false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ledger ledger;
        if (*c.password)
            password::store(ledger.db(), QString::fromUtf8(c.password));
        ledger.db().execute(R"(UPDATE pwd SET "check1" = ?1)", c.autoUpdate);
        int asked = 0;
        const LedgerStart start = decideLedgerStart(ledger.db(), ledger.prompter(), [&] {
            ++asked;
            return c.loginAccepts;
        });
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(start.run, c.start.run);
        EXPECT_EQ(start.exitCode, c.start.exitCode);
        EXPECT_EQ(start.autoUpdate, c.autoUpdate);
        EXPECT_TRUE(ledger.prompter().prompts().empty());  // nothing said, also on Cancel
    }
}

TEST(Startup, AnEmptyPwdTableAsksNothingAndAnUnreadableOneEndsWithCodeOne)
{
    Ledger ledger;
    ledger.db().execScript("DELETE FROM pwd");
    const auto never = [] {
        ADD_FAILURE() << "asked for a password";
        return false;
    };
    LedgerStart start = decideLedgerStart(ledger.db(), ledger.prompter(), never);
    EXPECT_TRUE(start.run);
    EXPECT_FALSE(start.autoUpdate);

    ledger.db().execScript("DROP TABLE pwd");
    ledger.prompter().expect({});  // the database's failure is reported
    start = decideLedgerStart(ledger.db(), ledger.prompter(), never);
    EXPECT_FALSE(start.run);
    EXPECT_EQ(start.exitCode, 1);
}

}  // namespace
