import QtQuick
import QtTest
import Telvoy.Ui

TestCase {
    id: tc
    name: "Pictures"
    width: 200
    height: 200
    when: windowShown
    visible: true

    Component { id: picture; RoundPicture { width: 100; height: 100 } }
    Component { id: avatar; Avatar { size: 48 } }

    function test_roundPictureDrawsAProviderImageInACircle() {
        var p = createTemporaryObject(picture, tc, { source: "image://svg/assets/images/user/user_2.svg?tint=ff59b75c" });
        tryCompare(p, "status", Image.Ready);
        tryVerify(function() { return grabImage(p).pixel(50, 60).a > 0 }, 2000, "the middle is drawn");
        var img = grabImage(p);
        verify(img.pixel(2, 2).a < 16, "the corner lies outside the circle");
    }

    function test_pictureWithBrokenAddressFails() {
        var p = createTemporaryObject(picture, tc, { source: "image://svg/assets/images/none.svg" });
        tryCompare(p, "status", Image.Error);
    }

    function test_avatarInitials() {
        var a = createTemporaryObject(avatar, tc, { name: "john ronald smith" });
        compare(a.initials, "JR");
        a.name = "abc";
        compare(a.initials, "AB");
        a.name = "";
        compare(a.initials, "");
        verify(!a.layout.phoneBadge);
        a.phoneBadge = true;
        verify(a.layout.phoneBadge);
        a.statusColor = "red";
        verify(a.layout.statusRing);
        verify(!a.layout.phoneBadge, "a status colour wins over the phone badge");
    }
}
