#pragma once

// The dial numbers of the process-wide link handler for the main window.

#include "bloc/core/core_dial_links.h"

namespace tvy {

class AppDeepLinking;

class AppCoreDialLinks final : public CoreDialLinks {
public:
    explicit AppCoreDialLinks(AppDeepLinking& links, QObject* parent = nullptr);

    QString consumePending() override;
    void clearPending() override;
    void showWindow() override;

private:
    AppDeepLinking& links_;
};

} // namespace tvy
