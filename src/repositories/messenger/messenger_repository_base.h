#pragma once

// The base of the messenger repository: the mini-CRM repository, whose
// client operations the messenger screens reach through it. Until that
// repository is part of the program, a base without operations stands in;
// switching is the alias below (with its include), and the wiring then
// passes the mini-CRM data provider after the messenger one.

#include "data_providers/store/user_data_provider.h"

namespace tvy {

class MiniCrmBaseStandIn {
public:
    explicit MiniCrmBaseStandIn(UserDataProvider&) {}
    virtual ~MiniCrmBaseStandIn() = default;
};

using MessengerRepositoryBase = MiniCrmBaseStandIn;

} // namespace tvy
