#pragma once

// Every repository of the application, made in one place. Each is made on the
// first request for its type and then lives for the run; later requests get
// the same instance. The user and settings store providers and the zqw status
// provider are made with the scope and shared. A creation function that asks
// for another repository sees only the entries registered before its own.
//
//   auto scope = getRepositoryProviders(localStorage);
//   auto& auth = scope->get<AuthenticationRepository>();

#include "base/env/config_roles.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tvy {

namespace sip {
class UserAgent;
struct WebSocketSettings;
} // namespace sip

class LocalStorage;
class UserDataProvider;
class SettingsDataProvider;
class ZQWAPIDataProvider;
class ClientsOnSiteDataProvider;
class MessengerAPIDataProvider;

class RepositoryScope {
public:
    struct Options {
        // The base address of a configuration role, read at each call; the
        // configuration stage in force by default.
        std::function<QString(ConfigRole)> roleAddress;
        // Told the name of every repository made (tests count them).
        std::function<void(std::string_view)> onCreated;
        // What the SIP agent needs of the process: the version text it
        // introduces itself with, and the agent over its transport and media.
        // Without a factory the scope cannot make the SIP repository.
        std::function<std::string()> sipUserAgent;
        std::function<std::unique_ptr<sip::UserAgent>(const sip::WebSocketSettings&)> sipAgents;
    };

    RepositoryScope(LocalStorage& storage, Options options);
    ~RepositoryScope();
    RepositoryScope(const RepositoryScope&) = delete;
    RepositoryScope& operator=(const RepositoryScope&) = delete;

    // The repository of type T, made now when it was not yet. Throws
    // std::out_of_range when the scope has no entry for T.
    template <class T>
    T& get()
    {
        return *static_cast<T*>(resolve(std::type_index(typeid(T))));
    }
    // As get, but null when the scope has no entry for T or making it fails.
    template <class T>
    T* find() noexcept
    {
        try {
            return &get<T>();
        } catch (...) {
            return nullptr;
        }
    }
    template <class T>
    bool isCreated() const
    {
        return isCreated(std::type_index(typeid(T)));
    }

    // The entries' names in order.
    std::vector<std::string> names() const;

    UserDataProvider& userDataProvider() const { return *user_; }
    SettingsDataProvider& settingsDataProvider() const { return *settings_; }
    ZQWAPIDataProvider& zqwDataProvider() const { return *zqw_; }
    LocalStorage& localStorage() const { return storage_; }
    QString roleAddress(ConfigRole role) const;
    // A messenger service client with its own HTTP client, for each
    // repository that calls the messenger service.
    std::unique_ptr<MessengerAPIDataProvider> newMessengerDataProvider() const;

private:
    struct Entry;
    template <class T>
    void add(std::string name, std::function<std::shared_ptr<T>(RepositoryScope&)> make);
    // Within a creation function only the entries before the one being made
    // are visible.
    void* resolve(std::type_index type);
    bool isCreated(std::type_index type) const;

    LocalStorage& storage_;
    Options options_;
    std::unique_ptr<UserDataProvider> user_;
    std::unique_ptr<SettingsDataProvider> settings_;
    std::unique_ptr<ZQWAPIDataProvider> zqw_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::size_t making_ = SIZE_MAX; // index of the entry being made
};

// The scope of every repository over the local store.
std::unique_ptr<RepositoryScope> getRepositoryProviders(LocalStorage& storage, RepositoryScope::Options options = {});

} // namespace tvy
