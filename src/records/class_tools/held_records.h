#pragma once
// The records a file holds, counted by what they hold: what a take-in and move-class add to
// RECORDS.DAT is only what it lacks, so that a run twice, raced or stopped counts each record once.

#include "records/record_files.h" // kActivityRecordLength

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <vector>

namespace class_tools
{

// The records a file holds, to tell which of another file's it lacks: a record held n times
// here and m times there is lacking max(0, m - n) times, so that once those are added it is held
// max(n, m) times, whatever the order, the names or how often the same file is taken in. A
// record carries no time of day: two identical visits are one.
class HeldRecords
{
  public:
    explicit HeldRecords(QByteArray held) : held_(std::move(held))
    {
        const qint64 count = held_.size() / kActivityRecordLength;
        order_.resize(size_t(count));
        for (qint64 i = 0; i < count; ++i)
            order_[size_t(i)] = quint32(i);
        std::sort(order_.begin(), order_.end(),
                  [this](quint32 a, quint32 b) { return std::memcmp(at(a), at(b), kLength) < 0; });
        used_.assign(order_.size(), 0);
    }

    // Whether the record is lacking; from now on it counts as held once more either way.
    bool lacks(const char *record)
    {
        const auto [low, high] =
            std::equal_range(order_.begin(), order_.end(), record, Compare{this});
        if (low == high)
            return true;
        quint32 &used = used_[size_t(low - order_.begin())];
        if (used == quint32(high - low))
            return true;
        ++used;
        return false;
    }

    // Forgets what lacks() counted.
    void restart() { std::fill(used_.begin(), used_.end(), 0); }

  private:
    static constexpr size_t kLength = kActivityRecordLength;
    const char *at(quint32 index) const { return held_.constData() + qint64(index) * kLength; }
    struct Compare {
        const HeldRecords *held;
        bool operator()(quint32 a, const char *b) const
        {
            return std::memcmp(held->at(a), b, kLength) < 0;
        }
        bool operator()(const char *a, quint32 b) const
        {
            return std::memcmp(a, held->at(b), kLength) < 0;
        }
    };

    QByteArray held_;
    std::vector<quint32> order_;
    std::vector<quint32> used_;
};

} // namespace class_tools
