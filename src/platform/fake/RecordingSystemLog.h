#pragma once

#include "platform/SystemLog.h"

#include <vector>

namespace corvane {

// Keeps every message, for tests to read.
class RecordingSystemLog final : public SystemLog {
public:
    struct Entry {
        Level level;
        QString category;
        QString message;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::vector<Entry> entries;

    void write(Level level, const QString& category, const QString& message) override {
        entries.push_back({level, category, message});
    }
};

} // namespace corvane
