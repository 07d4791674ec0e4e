#pragma once
// A small ledger for looking at every window: a bank, two cards with their
// statements (one named), a spending on each (one repaid), so that every
// list has rows and every report something to show.

#include "ReminderFixture.h"
#include "TestSupport.h"
#include "cards/BankOps.h"

#include <array>
#include <gtest/gtest.h>

inline void fillSampleLedger(Ledger& ledger)
{
    std::array<QString, 11> bank;
    bank[0] = QStringLiteral("招商银行");
    bank[1] = QStringLiteral("招行");
    bank[2] = QStringLiteral("CMB");
    bank[3] = QStringLiteral("95555");
    bank[6] = QStringLiteral("www.cmbchina.com");
    EXPECT_EQ(cards::saveBank(ledger.ctx(), {std::nullopt, bank}), cards::SaveBankResult::Saved);
    const auto a = addDueCard(ledger, QStringLiteral("6225880011112222"), QStringLiteral("25"), yuan("1520.5"),
                              QStringLiteral("招商银行经典白金信用卡"));
    const auto b = addDueCard(ledger, QStringLiteral("4392260033334444"), QStringLiteral("9"), yuan("86.3"));
    ledger.addSpending(a, QStringLiteral("2024-03-02"), yuan("1520.5"));
    ledger.addSpending(b, QStringLiteral("2024-03-05"), yuan("86.3"), true);
}
