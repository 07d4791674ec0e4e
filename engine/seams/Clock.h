#pragma once
// The one place that answers "what time is it". Everything that depends on
// today (billing cycles, the overdue warning, the status bar) asks a Clock,
// so that tests can set the day.

#include <QDate>
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
