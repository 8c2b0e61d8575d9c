#pragma once

// The numbers a manager may send SMS from, as one SMS chat uses them: the
// project's numbers for SMS, with the sender of a "turbosms" integration
// joined as the project's own number; those free or the project's own are
// available for a new dialog; and where the composer's text goes: into the
// loaded dialog while its number is still one of the project's, else into a
// new dialog from the only available number, else the manager chooses.

#include "models/messenger/messenger_dialog_chat.h"
#include "models/messenger/messenger_integrations.h"
#include "platform/async/task.h"

#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class SmsSenderNumbers {
public:
    static constexpr const char* kTurboSms = "turbosms";
    // The project's numbers for SMS.
    using Fetch = std::function<Task<std::vector<SMSMessengerNumber>>(std::int64_t projectId)>;

    explicit SmsSenderNumbers(Fetch fetch) : fetch_(std::move(fetch)) {}

    struct Numbers {
        std::vector<SMSMessengerNumber> all;
        // The own and free numbers of `all`, in its order.
        std::vector<SMSMessengerNumber> available;
        bool operator==(const Numbers&) const = default;
    };
    // The project's numbers with the sender of `own` (a "turbosms"
    // integration) joined last. Failures reach the caller.
    Task<Numbers> load(std::int64_t projectId, std::optional<SMSMessengerIntegration> own);
    // The first "turbosms" integration of those enabled.
    static std::optional<SMSMessengerIntegration> turboOf(const std::vector<SMSMessengerIntegration>& integrations);
    // A dialog found by phone after a "turbosms" start: its sender joins
    // the numbers as the project's own.
    static void joinSender(Numbers& numbers, const std::string& integrationName,
                           const std::optional<std::string>& sender);
    // [{alias, integration}] for the number picker.
    static QVariantList list(const std::vector<SMSMessengerNumber>& available);

    // Where the composer's text goes.
    struct Choice {
        enum class Kind { IntoDialog, NewDialog, ChooseNumber, NoNumbers };
        Kind kind = Kind::NoNumbers;
        SMSMessengerNumber from; // for NewDialog
    };
    static Choice choose(const std::optional<MessengerDialogChat>& dialog, const std::vector<SMSMessengerNumber>& all,
                         const std::vector<SMSMessengerNumber>& available);

private:
    Fetch fetch_;
};

} // namespace tvy
