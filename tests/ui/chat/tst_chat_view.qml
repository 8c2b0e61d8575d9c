import QtQuick
import QtQuick.Controls
import QtTest
import Telvoy.Ui
import Telvoy.Ui.Chat.Testing

TestCase {
    id: tc
    name: "ChatView"
    when: windowShown
    visible: true
    width: 480
    height: 640

    Component { id: fixtureC; ChatViewFixture {} }
    Component {
        id: viewC
        ChatView {
            width: 480
            height: 640
        }
    }
    SignalSpy { id: sends; signalName: "send" }

    property var fx: null

    function init() {
        fx = createTemporaryObject(fixtureC, tc)
        fx.setNow("2026-12-16 12:00") // a Wednesday
    }

    function make(props) {
        const p = Object.assign({ model: fx.model }, props || {})
        const view = createTemporaryObject(viewC, tc, p)
        sends.target = view
        sends.clear()
        return view
    }

    function rowsWith(view, name) {
        const out = []
        const list = findChild(view, "chatList")
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const row = list.contentItem.children[i]
            const t = findChild(row, name)
            if (t && t.visible)
                out.push(t)
        }
        return out
    }

    function test_dateSeparators() {
        fx.setItems([
            { key: "4", text: "today", time: "2026-12-16 09:15" },
            { key: "3", text: "monday", time: "2026-12-14 09:15" },
            { key: "2", text: "november", time: "2026-11-03 09:15" },
            { key: "1", text: "last year", time: "2025-05-01 09:15" }])
        const view = make()
        tryVerify(() => rowsWith(view, "separator").length === 4)
        const texts = rowsWith(view, "separator").map(s => s.text)
        compare(texts.sort(), ["01 May 2025, 09:15", "03 Nov 09:15", "09:15", "Mon 09:15"])
    }

    function test_enterSendsAndShiftEnterBreaks() {
        fx.fill(3)
        const view = make()
        const field = findChild(view, "composerField")
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(sends.count, 0, "an empty field sends nothing")
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        keyClick(Qt.Key_X)
        compare(field.text, "hi\nx")
        compare(sends.count, 0)
        keyClick(Qt.Key_Return)
        compare(sends.count, 1)
        compare(sends.signalArguments[0][0], "hi\nx")
        compare(field.text, "")
        // The send button sends too.
        field.text = " "
        mouseClick(findChild(view, "sendButton"))
        compare(sends.count, 2)
    }

    function test_smsOverTheLimitBlocksSending() {
        const view = make({ isSms: true })
        const field = findChild(view, "composerField")
        const send = findChild(view, "sendButton")
        field.text = "ж".repeat(402)
        verify(send.enabled)
        compare(findChild(view, "smsCount").text, "402/6 SMS")
        field.text = "ж".repeat(403)
        verify(!send.enabled)
        verify(view.smsLimitExceeded)
        verify(findChild(view, "smsLimit").visible)
        compare(send.contentItem.color, Theme.grey)
        field.forceActiveFocus()
        field.cursorPosition = field.length
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(sends.count, 0)
        compare(field.length, 403, "no line break either")
        mouseClick(send)
        compare(sends.count, 0)
        verify(!findChild(view, "emojiToggle").visible, "no emoji picker in SMS mode")
    }

    function test_pickerClosesWhenSendingIsTakenAway() {
        fx.fill(2)
        const view = make()
        mouseClick(findChild(view, "emojiToggle"))
        verify(view.pickerOpen)
        verify(findChild(view, "emojiPicker").visible)
        view.canSend = false
        verify(!view.pickerOpen)
        verify(!findChild(view, "composer").visible)
        verify(!findChild(view, "emojiPicker").visible)
    }

    function test_pickerInsertsAtTheCursor() {
        const view = make()
        const field = findChild(view, "composerField")
        field.text = "ab"
        field.cursorPosition = 1
        mouseClick(findChild(view, "emojiToggle"))
        tryVerify(() => findChild(view, "emojiPicker").item !== null)
        verify(findChild(view, "noRecents").visible)
        // The first category begins with the grinning face.
        compare(EmojiSet.emojis(0)[0].name, "Grinning Face")
        compare(EmojiSet.emojis(0)[1].name, "Grinning Face With Big Eyes")
        findChild(view, "emojiPicker").item.choose(EmojiSet.emojis(0)[0].e)
        compare(field.text, "a\u{1F600}b")
        compare(EmojiSet.recent[0], "\u{1F600}")
    }

    // Rows scrolled out are used again for the rows scrolled in: each shows
    // its own message (plain or with links), and a selection stays with the
    // message it was made in, even where another message has the same words.
    function test_rowsUsedAgainShowTheirOwnMessage() {
        const items = []
        for (let i = 0; i < 120; ++i)
            items.push({ key: "m-" + i, own: i % 3 === 0,
                         text: i % 10 === 5 ? "see www.example.com/" + (i % 4) : "ok",
                         time: "2026-12-16 11:" + String(10 + i % 50) })
        fx.setItems(items)
        const view = make()
        const list = findChild(view, "chatList")
        tryVerify(() => rowsWith(view, "messageText").length > 3)
        let selected = -1
        for (let i = 0; i < list.contentItem.children.length && selected < 0; ++i) {
            const row = list.contentItem.children[i]
            const t = findChild(row, "messageText")
            if (t && t.visible && row.text === "ok") {
                t.forceActiveFocus()
                t.selectAll()
                selected = row.index
            }
        }
        verify(selected >= 0)
        const checkRows = () => {
            let rows = 0
            for (let i = 0; i < list.contentItem.children.length; ++i) {
                const row = list.contentItem.children[i]
                const t = findChild(row, "messageText")
                if (!t || !t.visible)
                    continue
                ++rows
                compare(t.getText(0, t.length), row.text)
                compare(t.textFormat, row.text === "ok" ? TextEdit.PlainText : TextEdit.RichText, row.text)
                if (row.index !== selected)
                    compare(t.selectedText, "", "row " + row.index)
            }
            verify(rows > 3)
        }
        list.positionViewAtEnd()
        list.Window.window.update(); waitForRendering(list)
        checkRows()
        list.positionViewAtIndex(60, ListView.Center)
        list.Window.window.update(); waitForRendering(list)
        checkRows()
    }

    function test_scrollButtonBeyond200px() {
        fx.fill(80)
        const view = make()
        const list = findChild(view, "chatList")
        const button = findChild(view, "scrollToBottom")
        tryVerify(() => list.contentHeight > 2000)
        verify(!button.visible)
        list.contentY = list.originY + list.contentHeight - list.height - 150
        verify(!button.visible)
        list.contentY = list.originY + list.contentHeight - list.height - 250
        verify(button.visible)
        mouseClick(button)
        tryVerify(() => !button.visible)
    }

    function test_loadsOneOlderPageAtATime() {
        fx.fill(80)
        let calls = 0
        let finish = null
        const view = make({ onLoadEarlier: function (done) { calls++; finish = done } })
        const list = findChild(view, "chatList")
        tryVerify(() => list.contentHeight > 2000)
        list.positionViewAtEnd() // the oldest end: the top
        tryCompare(view, "loadingEarlier", true)
        verify(findChild(view, "earlierProgress").visible)
        list.contentY += 100
        list.positionViewAtEnd()
        compare(calls, 1, "no second load while one runs")
        finish()
        compare(view.loadingEarlier, false)
        verify(!findChild(view, "earlierProgress").visible)

        // Without onLoadEarlier nothing is loaded.
        const whole = make()
        const list2 = findChild(whole, "chatList")
        tryVerify(() => list2.contentHeight > 2000)
        list2.positionViewAtEnd()
        wait(0)
        compare(whole.loadingEarlier, false)
    }

    function test_twoImagesAreSquaresSideBySide() {
        const a = fx.picture(300, 200)
        const b = fx.picture(200, 400)
        fx.setItems([
            { key: "2", own: true, text: "", medias: [{ type: "image", source: a }, { type: "image", source: b }] },
            { key: "1", text: "", medias: [{ type: "image", source: fx.picture(200, 100) }] }])
        const view = make()
        tryVerify(() => rowsWith(view, "tiles").length === 2)
        tryVerify(() => rowsWith(view, "tiles").every(f => f.width > 0))
        // As drawn: the tiles are placed in the frame after their sizes are known.
        view.Window.window.update(); waitForRendering(view)
        const rows = rowsWith(view, "tiles")
        // The pictures of the row with two media.
        const pictures = []
        for (let r of rows) {
            const found = []
            for (let i = 0; i < r.children.length; ++i) {
                const p = findChild(r.children[i], "picture")
                if (p && p.visible)
                    found.push(p)
            }
            if (found.length === 2)
                pictures.push(...found)
        }
        compare(pictures.length, 2)
        const side = 480 * 0.7 / 2 - 5
        fuzzyCompare(pictures[0].width, side, 0.5)
        fuzzyCompare(pictures[0].height, side, 0.5)
        fuzzyCompare(pictures[1].width, side, 0.5)
        const p0 = pictures[0].mapToItem(view, 0, 0)
        const p1 = pictures[1].mapToItem(view, 0, 0)
        compare(p0.y, p1.y, "side by side")
        verify(Math.abs(p0.x - p1.x) >= side)
    }

    // A picture keeps its row at the placeholder's size while it loads (the
    // server below never answers), and takes its own size once it is known.
    function test_aPictureHoldsItsPlaceholderUntilItsSizeIsKnown_data() {
        return [
            { tag: "loading", loading: true },
            { tag: "arrived", loading: false },
        ]
    }
    function test_aPictureHoldsItsPlaceholderUntilItsSizeIsKnown(row) {
        const source = row.loading ? "http://127.0.0.1:" + fx.serve() + "/slow.png" : fx.picture(300, 200)
        fx.setItems([{ key: "1", text: "", medias: [{ type: "image", source: source }] }])
        const view = make()
        tryVerify(() => rowsWith(view, "picture").length === 1)
        const picture = rowsWith(view, "picture")[0]
        if (row.loading) {
            // the server never answers: the picture's size stays unknown
            compare(picture.width, 100)
            compare(picture.height, 200)
        } else {
            // the picture's own shape, 3 by 2
            tryVerify(() => picture.height !== 200 && Math.abs(picture.width / picture.height - 1.5) < 0.02)
        }
    }

    function test_animatedStickers_data() {
        return [
            { tag: "animation", file: "fixtures/moving-box.tgs", plays: true },
            { tag: "not gzip", file: "", plays: false },
        ]
    }

    // An animated sticker plays in its tile; one that does not unpack to an
    // animation shows as its file.
    function test_animatedStickers(row) {
        const file = row.file ? decodeURIComponent(Qt.resolvedUrl(row.file).toString().replace("file://", ""))
                              : fx.picture(20, 20)
        fx.setItems([{ key: "1", text: "", medias: [
            { type: "image", source: file, fileName: "sticker.tgs", mime: "gzip", sticker: true }] }])
        const view = make()
        tryVerify(() => rowsWith(view, "tiles").length === 1)
        const tiles = rowsWith(view, "tiles")[0]
        if (!row.plays) {
            tryVerify(() => findChild(tiles, "fileRow").visible)
            compare(findChild(tiles, "fileName").text, "sticker.tgs")
            compare(findChild(tiles, "sticker").item, null)
            return
        }
        const sticker = findChild(tiles, "sticker")
        tryVerify(() => sticker.item && sticker.item.status === 2 /* Ready */)
        verify(!findChild(tiles, "fileRow").visible)
        fuzzyCompare(sticker.width, 160, 0.5, "its own size within the row")
        // The middle line of the sticker, read from the window.
        const at = sticker.mapToItem(view, 0, sticker.height / 2)
        const line = () => {
            const shot = grabImage(view)
            let pixels = ""
            for (let x = 0; x < sticker.width; x += 4)
                pixels += shot.pixel(at.x + x, at.y)
            return pixels
        }
        const first = line()
        tryVerify(() => line() !== first, 5000, "the picture moves")
    }

    function test_links_data() {
        return [
            { tag: "mail", text: "mail ann@example.com please", opened: "mailto:ann@example.com" },
            { tag: "phone", text: "call +380445551234", opened: "tel:+380445551234" },
            { tag: "bare web", text: "see www.example.com/x", opened: "https://www.example.com/x" },
        ]
    }

    function test_links(row) {
        fx.setItems([{ key: "1", text: row.text }])
        const view = make()
        tryVerify(() => rowsWith(view, "messageText").length === 1)
        const text = rowsWith(view, "messageText")[0]
        text.linkActivated(text.text.match(/href="([^"]+)"/)[1])
        const dialog = findChild(view, "linkDialog")
        tryVerify(() => dialog.opened)
        compare(findChild(view, "linkTarget").text, row.opened, "the whole target is shown first")
        compare(fx.opened.length, 0)
        dialog.accept()
        tryVerify(() => !dialog.visible) // its dimmer gone with it
        tryCompare(fx.opened, "length", 1)
        compare(fx.opened[0], row.opened)
    }

    function test_markupIsShownLiterally() {
        const port = fx.serve()
        const markup = "<img src='http://127.0.0.1:" + port + "/x'>"
        fx.setItems([{ key: "1", text: markup }, { key: "0", text: "<b>not bold</b>" }])
        const view = make()
        tryVerify(() => rowsWith(view, "messageText").length === 2)
        const shown = rowsWith(view, "messageText").map(t => t.getText(0, t.length))
        verify(shown.indexOf(markup) >= 0, shown)
        verify(shown.indexOf("<b>not bold</b>") >= 0, shown)
        wait(200)
        compare(fx.requests, 0)
    }

    Component {
        id: pageC
        Rectangle {
            width: 480
            height: 640
            color: Theme.background
            property alias chat: chat
            ChatView { id: chat; anchors.fill: parent; model: null; canAttach: true }
        }
    }

    function shoot(name, setup) {
        const duration = Theme.animationDuration
        Theme.animationDuration = 0 // the colours switch at once
        for (const mode of [Theme.Light, Theme.Dark]) {
            Theme.mode = mode
            const page = createTemporaryObject(pageC, tc, {})
            page.chat.model = fx.model
            setup(page.chat)
            page.Window.window.update(); waitForRendering(page)
            wait(50)
            grabImage(page).save(fx.screenshotPath("chat-" + name + (mode === Theme.Dark ? "-dark" : "-light")))
            page.destroy()
        }
        Theme.mode = Theme.Light
        Theme.animationDuration = duration
    }

    Component { id: warmC; ChatWarmUp {} }

    // The warm-up makes a chat view once it is active, and drops it: it
    // leaves no view (nor its rows) behind, and an inactive one makes none.
    function test_warmUpMakesAViewOnceAndDropsIt() {
        const idle = createTemporaryObject(warmC, tc)
        wait(0)
        verify(!idle.ready)
        compare(findChild(idle, "chatList"), null)

        const warm = createTemporaryObject(warmC, tc, { active: true })
        tryVerify(() => warm.ready)
        tryCompare(warm.children[0], "status", Loader.Null)
        compare(findChild(warm, "chatList"), null)
        warm.active = false
        warm.active = true
        compare(findChild(warm, "chatList"), null, "made once only")
    }

    function test_screenshots() {
        const pic = fx.picture(320, 220)
        fx.setItems([
            { key: "12", own: true, text: "", time: "2026-12-16 11:58", medias: [
                { type: "file", fileName: "contract.pdf", size: "1.2 MB", status: "Downloading...", running: true, progress: 0.4 },
                { type: "video", fileName: "unboxing.mp4", size: "14 MB", status: "Download", downloadable: true }] },
            { key: "11", text: "", time: "2026-12-16 11:57", medias: [
                { type: "audio", fileName: "voice.ogg", size: "48 KB", status: "Open" },
                { type: "file", fileName: "huge.zip", status: "File is too big", error: true },
                { type: "file", fileName: "scan.pdf", status: "Processing...", processing: true }] },
            { key: "10", text: "Here are two photos", time: "2026-12-16 11:56", medias: [
                { type: "image", source: pic }, { type: "image", source: fx.picture(200, 300) }] },
            { key: "9", text: "Dialog was automatically closed due to no response from the client", kind: "autoclosed", time: "2026-12-16 11:40" },
            { key: "8", own: true, text: "Write to support@example.com or call +380 44 555 12 34", time: "2026-12-16 10:02" },
            { key: "7", own: true, text: "Hello! Your parcel is on its way.", time: "2026-12-16 10:01" },
            { key: "6", text: "Demo Agent took the dialog from the queue", kind: "event", time: "2026-12-16 10:00" },
            { key: "5", text: "Is my parcel here? <b>tags stay text</b>", time: "2026-12-15 18:00" },
            { key: "4", text: "Thanks, see www.example.com", time: "2026-11-03 09:15" }])
        shoot("dialog", chat => {})
        shoot("dialog-earlier", chat => { chat.list.positionViewAtEnd() })
        shoot("emoji-picker", chat => { mouseClick(findChild(chat, "emojiToggle")) })
        fx.setItems([{ key: "1", text: "Please send the code by SMS", time: "2026-12-16 11:00" }])
        shoot("sms-over-limit", chat => { chat.isSms = true; chat.text = "Вітаємо! ".repeat(45) })
    }
}
