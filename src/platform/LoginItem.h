#pragma once

#include <QString>

#include <optional>

namespace corvane {

// Whether Corvane starts when the user logs in.
class LoginItem {
public:
    enum class Status {
        NotRegistered,
        Enabled,
        // Registered, but the system waits for the user to approve it elsewhere.
        RequiresApproval,
        NotFound,
    };

    virtual ~LoginItem() = default;

    virtual Status status() const = 0;
    // Registers or unregisters Corvane; the reason, in the user's words, when that failed.
    virtual std::optional<QString> setEnabled(bool enabled) = 0;
};

} // namespace corvane
