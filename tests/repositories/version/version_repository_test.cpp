/*
 * Runs the version check against a fake backend: the build details kept in local storage go out as
 * a JSON-RPC request, and the reply comes back as a severity with a version. The storage has to be
 * initialised before the stored details can be set or read.
 */
#include "repositories/version/version_repository.h"

#include "base/api_exception.h"
#include "data_providers/backend/version_data_providers.h"
#include "data_providers/store/app_info_data_provider.h"
#include "data_providers/store/local_storage_factory.h"
#include "support/event_loop.h"
#include "support/fake_platform/fake_platform.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvy {
namespace {

using json = nlohmann::ordered_json;

class VersionRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fake.listen());
        storage = createLocalStorage(false, LocalStorageOptions{dir.path().toStdString(), {}, {}});
        test::await(storage->init());
    }
    void TearDown() override { test::await(storage->flush()); }

    // Declared before the storage and so destroyed after it: the folder is still there while the
    // storage shuts down.
    QTemporaryDir dir;
    std::unique_ptr<LocalStorage> storage;
    test::FakePlatform fake;
};

TEST_F(VersionRepositoryTest, AsksWithTheStoredBuildAndMapsTheAnswer)
{
    AppInfoDataProvider appInfo(*storage);
    TVYVersionAPIDataProvider versions([this] { return fake.rpcUrl("tvyBackendApi"); });
    VersionRepository repository(appInfo, versions);

    // Nothing stored yet: the check cannot say which build runs.
    EXPECT_THROW(test::await(repository.checkVersion()), UnexpectedError);
    // The missing build details stop the check before a request goes out.
    EXPECT_TRUE(fake.requests().empty());

    test::await(appInfo.setAppInfo(AppInfo{"Telvoy", "1.2.3", "main", "abc123", "windows"}));
    fake.rpcResult("checkVersion", json{{"severity", "major"}, {"version", "1.3.0"}});
    const NewVersionSeverity answer = test::await(repository.checkVersion());
    EXPECT_EQ(answer.kind, NewVersionSeverity::Kind::major);
    EXPECT_EQ(answer.version, "1.3.0");
    ASSERT_EQ(fake.requests().size(), 1u);
    // The body is compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(fake.requests().front().body,
              R"({"id":"1","jsonrpc":"2.0","method":"checkVersion","params":{"appName":"Telvoy",)"
              R"("branchName":"main","version":"1.2.3","commitHash":"abc123","platform":"windows"}})");

    // A bare false in place of the object is the reply for no new version.
    fake.rpcResult("checkVersion", false);
    EXPECT_EQ(test::await(repository.checkVersion()), NewVersionSeverity::none());
}

} // namespace
} // namespace tvy
