#pragma once

// The support chat's outside pages on the fake platform: the page the
// messenger is injected into ("/robots") and a small messenger script
// ("/widget/<app id>") that defines the messenger function, remembers the
// calls made to it and reports itself shown to the "onShow" callback when
// asked to show.

namespace tvy::test {

class FakePlatform;

void installFakeIntercom(FakePlatform& fake);

} // namespace tvy::test
