#pragma once

#include <QDateTime>

// Where the program learns the local date and time. Injected everywhere, so that tests can walk a
// clock through midnights, month ends and clock changes.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    virtual QDateTime now() const = 0;
};

class SystemTimeSource : public TimeSource
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
