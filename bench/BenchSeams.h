#pragma once
// The clock and prompter the benchmark programs run operations with: the day
// is fixed, so that every run computes the same cycles, and every message is
// answered OK without a window.

#include "seams/Clock.h"
#include "seams/Prompter.h"

#include <QDate>
#include <QDateTime>

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDate day) : m_now(day.startOfDay()) {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

class OkPrompter final : public Prompter {
public:
    Answer ask(const QString&, const QString&, Buttons) override { return Answer::Ok; }
};
