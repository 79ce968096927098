#pragma once

#include <QString>

namespace corvane {

// The system log. Messages carry a category ("switch", "shortcuts", …) so users can
// filter Corvane's few messages.
class SystemLog {
public:
    enum class Level { Info, Error };

    virtual ~SystemLog() = default;
    virtual void write(Level level, const QString& category, const QString& message) = 0;
};

} // namespace corvane
