// Loaded into the program under test as a Qt generic plugin
// (QT_QPA_GENERIC_PLUGINS=telvoyprobe:<socket>): it tells the whole-program
// tests where an item named by its objectName lies on the screen, so that
// they can point and click at it with real input instead of counting Tab
// presses through a layout that changes. It only looks: it never clicks or
// types, and changes nothing in the program but for "plant" and "words"
// below.
//
// Protocol on the local socket, one request per line:
//   "where <objectName>" -> "<x> <y> <width> <height>" (screen pixels) or "none"
//   "text <objectName>"  -> "text <what it reads>" or "none"
//   "texts <objectName>" -> "texts [\"<what it reads>\", ...]": every item of
//                           that name shown on its page, in sight or scrolled
//                           out of it (a JSON array, empty when there is none)
//   "reading <objectName>" -> "reading {...}": how the text of that item (or of
//                           the label inside it, a control's or a drop-down's)
//                           reads on the screen, as a JSON object: "text" the
//                           words as drawn (markup shows without its tags, an
//                           image as U+FFFC), "markup" whether it was read as
//                           markup, "truncated" whether it is cut short,
//                           "color" its colour "#aarrggbb", "opacity" the
//                           opacity it shows with, "x" "y" "w" "h" where its
//                           item lies (screen pixels); or "none"
//   "windowcolor <objectName>" -> "windowcolor #rrggbb": the colour the window
//                           that shows the item is painted with, or "none"
//   "value <objectName>" -> "value <its number>" or "none" (a progress, a slider)
//   "enabled <objectName>" -> "enabled true|false" or "none"
//   "ready <objectName>" -> "ready <x> <y> <width> <height> <opacity> <tap x> <tap y>"
//                           when it is settled and a tap at <tap x> <tap y>
//                           lands on it now ("... <opacity> covered by <what>"
//                           where something else would take every tap: an
//                           open drop-down over its box), else "busy <why>"
//                           or "none"
//   "focus <objectName>" -> "focus true|false" (whether it has the keyboard) or "none"
//   "screen"             -> "screen [...]": what every shown window draws, as a
//                           JSON array of windows, each with its place
//                           "x" "y" "w" "h" (screen pixels), "color" and
//                           "items": every text, icon ("kind" "icon", a glyph
//                           of the icon font, "icon" its name) and picture
//                           ("kind" "image", "ready" whether it loaded) in
//                           sight, each with "name", "text", "color",
//                           "opacity", "enabled", "pixelSize", "bold", its box
//                           "x" "y" "w" "h" (window pixels, the part in sight),
//                           "reach" [left, top, right, bottom] what it draws,
//                           and "coveredBy" (what draws over its middle) or
//                           "behindPopup" (a modal popup's dim)
//   "plant <objectName>" -> "plant true|false": lays an opaque rectangle,
//                           named "probePlant", over that item (on top of
//                           its window's content), so that a test can
//                           show that "screen" finds an item under another;
//                           "plant" alone takes it away ("plant false" when
//                           there was none)
//   "words <language>"   -> "words true|false": the program's own translation
//                           file of that language ("uk", "ru", ...) laid
//                           over the one in use and the texts on screen
//                           bound again, as a change of language on the
//                           settings' picker does, but in any page (the
//                           call screen, the sign-in page, which have no
//                           picker); "words" alone takes it away
//   "settled"            -> "settled true" once every shown window keeps
//                           still and shows it: no page sliding or fading in
//                           a stack (each stack's page at full opacity), no
//                           popup opening or closing, no list moving, no
//                           transition and no animation that ends running
//                           (one that loops for ever, a ringing pulse, is
//                           the look itself), and a frame drawn since; else
//                           "settled false <what still moves>"
//   "pointer"            -> "pointer <x> <y>": where the program last saw
//                           the mouse pointer over one of its windows, or
//                           "pointer none"
// An objectName may be a path, "callRow_index-0/rowName": the item of the
// last name within the items of the names before it.
#include <QAtomicInt>
#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGenericPlugin>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonObject>
#include <QSet>
#include <QTextDocument>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// What a list or grid shows: its delegates in use, header, footer and
// highlight. Delegates kept for reuse stay "visible" but are not drawn.
QSet<QQuickItem*> shownByView(QQuickItem* view)
{
    QSet<QQuickItem*> shown;
    for (const char* part : {"headerItem", "footerItem", "highlightItem"})
        if (auto* i = view->property(part).value<QQuickItem*>())
            shown.insert(i);
    const int count = view->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* delegate = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, delegate), Q_ARG(int, i));
        if (delegate)
            shown.insert(delegate);
    }
    return shown;
}

// The children of an item that are drawn, in declaration order: a list's
// delegates kept for reuse stay "visible" but are not drawn.
QList<QQuickItem*> drawnChildren(QQuickItem* item)
{
    QList<QQuickItem*> children = item->childItems();
    QQuickItem* parent = item->parentItem();
    if (parent && parent->inherits("QQuickItemView") && parent->property("contentItem").value<QQuickItem*>() == item) {
        const QSet<QQuickItem*> shown = shownByView(parent);
        children.removeIf([&](QQuickItem* child) { return !shown.contains(child); });
    }
    return children;
}

// The first item of that name one can see: shown, and its middle inside
// the window and inside every clipping item around it (a list's delegates
// kept for reuse stay "visible" below the list's end). Depth first from each
// window's root; popups, menus and drawers live under the window's overlay,
// which is there too.
QQuickItem* findVisible(QQuickItem* item, const QString& name, QRectF clip)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return nullptr;
    if (item->clip())
        clip = clip.intersected(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    const auto seen = [&](QQuickItem* candidate) {
        const QRectF r = candidate->mapRectToScene(QRectF(0, 0, candidate->width(), candidate->height()));
        return candidate->width() > 0 && candidate->height() > 0 && clip.contains(r.center());
    };
    if (item->objectName() == name && seen(item))
        return item;
    // A popup (sheet, menu, dialog) declared here is no item itself: it
    // shows through its content, which lives in the window's overlay.
    for (QObject* child : item->children()) {
        if (child->objectName() != name || qobject_cast<QQuickItem*>(child) || !child->property("opened").toBool())
            continue;
        auto* content = child->property("contentItem").value<QQuickItem*>();
        if (content && content->isVisible() && content->width() > 0 && content->height() > 0)
            return content;
    }
    // The last children paint on top: look at them first.
    const auto children = drawnChildren(item);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* found = findVisible(*it, name, clip))
            return found;
    return nullptr;
}

// Along a path of names ("row/part"): the first shown item of the last name
// within the first shown item of each name before it, where every row of a
// list names its parts alike.
QQuickItem* findVisible(QQuickItem* root, const QStringList& path, QRectF clip)
{
    QQuickItem* item = root;
    for (const QString& name : path)
        if (!(item = findVisible(item, name, clip)))
            return nullptr;
    return item;
}

QQuickItem* findVisible(const QString& name)
{
    const QStringList path = name.split(u'/');
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        const QRectF bounds(0, 0, quick->width(), quick->height());
        if (QQuickItem* item = findVisible(quick->contentItem(), path, bounds))
            return item;
    }
    return nullptr;
}

QByteArray where(const QString& name)
{
    QQuickItem* item = findVisible(name);
    if (!item)
        return "none";
    const QRectF local(0, 0, item->width(), item->height());
    const QPointF topLeft = item->mapToGlobal(local.topLeft());
    return QByteArray::number(qRound(topLeft.x())) + ' ' + QByteArray::number(qRound(topLeft.y())) + ' ' +
           QByteArray::number(qRound(local.width())) + ' ' + QByteArray::number(qRound(local.height()));
}

// What a shown text item reads ("text" followed by it, on one line).
QByteArray textOf(const QString& name)
{
    QQuickItem* item = findVisible(name);
    if (!item)
        return "none";
    return "text " + item->property("text").toString().simplified().toUtf8();
}

// The "value" of a shown item (a progress ring or bar), as a number.
QByteArray valueOf(const QString& name)
{
    QQuickItem* item = findVisible(name);
    bool isNumber = false;
    const double value = item ? item->property("value").toDouble(&isNumber) : 0.0;
    if (!isNumber)
        return "none";
    return "value " + QByteArray::number(value, 'g', 6);
}

// Whether a shown item takes input: a greyed button does not.
QByteArray enabledOf(const QString& name)
{
    QQuickItem* item = findVisible(name);
    if (!item)
        return "none";
    return item->isEnabled() ? "enabled true" : "enabled false";
}

// Every item of that name shown on its page, in sight or scrolled out of it
// (a chat's messages above its edge): drawn, with some size, in declaration
// order.
void collectShown(QQuickItem* item, const QString& name, QList<QQuickItem*>& out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->objectName() == name && item->width() > 0 && item->height() > 0)
        out << item;
    for (QQuickItem* child : drawnChildren(item))
        collectShown(child, name, out);
}

// What each of them reads, as a JSON array; for a path, the items of its
// last name within the first shown item of the names before it.
QByteArray textsOf(const QString& name)
{
    QStringList path = name.split(u'/');
    const QString last = path.takeLast();
    QList<QQuickItem*> found;
    if (!path.isEmpty()) {
        if (QQuickItem* within = findVisible(path.join(u'/')))
            collectShown(within, last, found);
    } else {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isVisible())
                collectShown(quick->contentItem(), last, found);
    }
    QJsonArray texts;
    for (QQuickItem* item : found)
        texts.append(item->property("text").toString().simplified());
    return "texts " + QJsonDocument(texts).toJson(QJsonDocument::Compact);
}

bool isText(QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The item that draws the words of a named item: itself when it is a text,
// else the label of its content item (a control's, a drop-down's field),
// else the first shown text within it that reads something (a row made of
// a label and an icon).
QQuickItem* textItemOf(QQuickItem* item)
{
    if (!item)
        return nullptr;
    if (isText(item))
        return item;
    if (auto* content = item->property("contentItem").value<QQuickItem*>(); content && isText(content))
        return content;
    QList<QQuickItem*> queue{item};
    while (!queue.isEmpty()) {
        QQuickItem* next = queue.takeFirst();
        for (QQuickItem* child : next->childItems()) {
            if (!child->isVisible() || child->opacity() <= 0.0)
                continue;
            if (isText(child) && !child->property("text").toString().trimmed().isEmpty())
                return child;
            queue << child;
        }
    }
    return nullptr;
}

// The opacity the item shows with: its own times every one around it.
double shownOpacity(QQuickItem* item);

// The words a text item draws. A text taken as markup (rich, styled or
// Markdown text, or "auto" text that looks like markup) shows its words
// without the tags; plain text shows as written; a password field shows its
// mask.
QString drawnWords(QQuickItem* item, bool* markup)
{
    const bool input = item->inherits("QQuickTextInput");
    const QString raw = item->property(input ? "displayText" : "text").toString();
    // Text.PlainText 0, RichText 1, AutoText 2, MarkdownText 3, StyledText 4
    // (TextEdit the same but for the last); a text input is always plain.
    const int format = input ? 0 : item->property("textFormat").toInt();
    *markup = format == 1 || format == 3 || format == 4 || (format == 2 && Qt::mightBeRichText(raw));
    if (!*markup)
        return raw;
    QTextDocument document; // read, never laid out: no image is loaded
    if (format == 3)
        document.setMarkdown(raw);
    else
        document.setHtml(raw);
    return document.toPlainText();
}

// What a person reads in a text item (drawnWords), its colour and box.
QByteArray readingOf(const QString& name)
{
    QQuickItem* item = textItemOf(findVisible(name));
    if (!item)
        return "none";
    bool markup = false;
    const QString words = drawnWords(item, &markup);
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QPointF topLeft = item->window() ? item->window()->contentItem()->mapToGlobal(box.topLeft()) : box.topLeft();
    const QJsonObject reading{{"text", words},
                              {"markup", markup},
                              {"truncated", item->property("truncated").toBool()},
                              {"color", item->property("color").value<QColor>().name(QColor::HexArgb)},
                              {"opacity", shownOpacity(item)},
                              {"x", qRound(topLeft.x())},
                              {"y", qRound(topLeft.y())},
                              {"w", qRound(box.width())},
                              {"h", qRound(box.height())}};
    return "reading " + QJsonDocument(reading).toJson(QJsonDocument::Compact);
}

// The colour the window that shows the item is painted with (the theme's
// canvas).
QByteArray windowColorOf(const QString& name)
{
    QQuickItem* item = findVisible(name);
    if (!item || !item->window())
        return "none";
    return "windowcolor " + item->window()->color().name().toUtf8();
}


// What keeps a tap from landing where an item shows now: a page still
// sliding in (a stack view busy), a popup, menu or drawer still opening or
// closing, a list or swipe view still moving under the item.
QByteArray unsettled(QObject* object, QQuickItem* target)
{
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        if (!item->isVisible())
            return {};
        if (item->inherits("QQuickStackView") && item->property("busy").toBool())
            return "a page slides in: " + item->objectName().toUtf8();
        if (item->inherits("QQuickFlickable") && item->property("moving").toBool() && item->isAncestorOf(target))
            return "a list moves: " + item->objectName().toUtf8();
        for (QQuickItem* child : item->childItems())
            if (QByteArray why = unsettled(child, target); !why.isEmpty())
                return why;
    }
    for (QObject* child : object->children()) {
        if (qobject_cast<QQuickItem*>(child))
            continue;
        if (child->inherits("QQuickPopup") && child->property("visible").toBool() != child->property("opened").toBool())
            return "a popup opens or closes: " + child->objectName().toUtf8() + " (" + child->metaObject()->className() + ")";
    }
    return {};
}

// The opacity the item shows with: its own times every one around it.
double shownOpacity(QQuickItem* item)
{
    double opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The item a press at `scene` reaches first, as the window delivers it: the
// topmost shown, enabled item there that takes mouse buttons, children in
// paint order (by z, then as declared), a clipping item only within its
// bounds. The overlay lets a press through to what lies under it; the
// popups in it do not.
QQuickItem* receiverAt(QQuickItem* item, QPointF scene)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const QPointF local = item->mapFromScene(scene);
    if (item->clip() && !item->contains(local))
        return nullptr;
    // A list's delegates kept for reuse are not drawn and take no taps.
    QList<QQuickItem*> children = drawnChildren(item);
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem* found = receiverAt(*it, scene))
            return found;
    if (item->acceptedMouseButtons() != Qt::NoButton && item->contains(local) && !item->inherits("QQuickOverlay"))
        return item;
    return nullptr;
}

// Whether an item draws over what lies under it at `local`: a rectangle of
// a colour mostly see-through does not, nor a text beside its words (an
// empty field over its placeholder, a label's box wider than its line), nor
// an effect (a ripple, a shadow, a layer's texture), which shades what it
// lies over.
bool drawsOver(QQuickItem* item, QPointF local)
{
    if (!(item->flags() & QQuickItem::ItemHasContents) || !item->contains(local))
        return false;
    const QByteArray type = item->metaObject()->className();
    for (const char* effect : {"ShaderEffect", "Ripple", "MultiEffect", "Elevation", "Shadow"})
        if (type.contains(effect))
            return false;
    if (item->inherits("QQuickRectangle"))
        return item->property("color").value<QColor>().alphaF() >= 0.5;
    if (isText(item)) {
        // Words are drawn inside the text's padding (a check box's label,
        // padded clear of its box, does not draw over the box), or past its
        // far edges where a line does not fit.
        bool markup = false;
        const auto pad = [item](const char* side) { return item->property(side).toReal(); };
        QRectF words = item->boundingRect();
        words.setLeft(std::max(words.left(), pad("leftPadding")));
        words.setTop(std::max(words.top(), pad("topPadding")));
        if (words.right() <= item->width())
            words.setRight(std::min(words.right(), item->width() - pad("rightPadding")));
        if (words.bottom() <= item->height())
            words.setBottom(std::min(words.bottom(), item->height() - pad("bottomPadding")));
        return !drawnWords(item, &markup).trimmed().isEmpty() && words.contains(local);
    }
    return true;
}

// The popup an item shows in, if any.
QQuickItem* popupOf(QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (item->inherits("QQuickPopupItem"))
            return item;
    return nullptr;
}

// Whether `over` lies in a page of a stack (a StackView) that is stacked over
// the page `item` lies in: a page shows over the one it was pushed on, which
// only a transition shows at all.
bool stackedOver(QQuickItem* over, QQuickItem* item)
{
    for (QQuickItem* page = over; page && page->parentItem(); page = page->parentItem()) {
        QQuickItem* stack = page->parentItem();
        if (!stack->inherits("QQuickStackView"))
            continue;
        for (QQuickItem* below = item; below && below->parentItem(); below = below->parentItem())
            if (below->parentItem() == stack)
                return below != page;
    }
    return false;
}

// Whether an item is part of a message bar, a note that comes over the page
// for some seconds on purpose (its host keeps it clear of the page's foot
// bar).
bool inMessageBar(QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (item->property("isMessageBarHost").toBool())
            return true;
    return false;
}

// The topmost item that draws at a point of the scene, in paint order
// (children by z, then as declared; those of a negative z, a control's
// background, under their parent), a clipping item only within its bounds;
// what shows at less than half its opacity does not count, but for
// `target`, the item asked about, which is found wherever nothing covers it.
QQuickItem* drawerAt(QQuickItem* item, QPointF scene, QQuickItem* target, double opacity = 1.0)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return nullptr;
    opacity *= item->opacity();
    const QPointF local = item->mapFromScene(scene);
    if (item->clip() && !item->contains(local))
        return nullptr;
    QList<QQuickItem*> children = drawnChildren(item);
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->z() >= 0; ++it)
        if (QQuickItem* found = drawerAt(*it, scene, target, opacity))
            return found;
    if (item == target ? item->contains(local) : opacity >= 0.5 && drawsOver(item, local))
        return item;
    for (; it != children.rend(); ++it)
        if (QQuickItem* found = drawerAt(*it, scene, target, opacity))
            return found;
    return nullptr;
}

// A name to tell an item by: its own objectName, else its nearest named
// ancestor's with its type.
QString nameOf(QQuickItem* item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString type = QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0);
    for (QQuickItem* up = item->parentItem(); up; up = up->parentItem())
        if (!up->objectName().isEmpty())
            return up->objectName() + u'/' + type;
    return type;
}

// Every text, icon and picture a window draws now, as a person could see
// it: shown, and its middle inside every clipping item around it (rows
// scrolled out of a list are left out). `clip` is the part of the scene
// the items around it let show, the window's bounds left aside.
void collectScreen(QQuickItem* root, QQuickItem* item, QRectF clip, QJsonArray& out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.0)
        return;
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->clip())
        clip = clip.intersected(box);
    const bool text = isText(item);
    const bool image = item->inherits("QQuickImage") && !item->property("source").toUrl().isEmpty();
    if ((text || image) && box.width() > 0 && box.height() > 0 && clip.contains(box.center())) {
        QJsonObject o{{"name", nameOf(item)}, {"enabled", item->isEnabled()}, {"opacity", shownOpacity(item)}};
        bool keep = true;
        // What the text draws may reach past its item (a line that neither
        // wraps nor is cut short).
        QRectF drawn = box;
        // Where it shows what it draws: an icon's glyph may be much smaller
        // than its box (a small glyph centred in a button's), and its ink is
        // measured on the glyph.
        QRectF face = box;
        if (image) {
            o["kind"] = "image";
            o["ready"] = item->property("status").toInt() == 1; // Image.Ready
            o["text"] = item->property("source").toUrl().fileName();
        } else {
            const QFont font = item->property("font").value<QFont>();
            // Glyphs of the icon fonts (Material's and the program's own)
            // are icons, not words.
            const bool icon = font.family() == QLatin1String("Material Icons") || font.family() == QLatin1String("TVYIcons");
            bool markup = false;
            const QString words = drawnWords(item, &markup).simplified();
            keep = icon || !words.isEmpty();
            o["kind"] = icon ? "icon" : "text";
            o["text"] = words;
            if (icon)
                o["icon"] = item->property("name").toString();
            o["color"] = item->property("color").value<QColor>().name(QColor::HexArgb);
            o["pixelSize"] = font.pixelSize() > 0 ? double(font.pixelSize()) : font.pointSizeF() * 96.0 / 72.0;
            o["bold"] = font.weight() >= QFont::Bold;
            o["truncated"] = item->property("truncated").toBool();
            drawn = box.united(item->mapRectToScene(item->boundingRect()));
            if (icon)
                face = box.intersected(item->mapRectToScene(item->boundingRect()));
        }
        if (keep) {
            const QRectF shown = drawn.intersected(clip);
            const QRectF seen = face.intersected(clip);
            o["x"] = qRound(seen.x());
            o["y"] = qRound(seen.y());
            o["w"] = qRound(seen.width());
            o["h"] = qRound(seen.height());
            o["reach"] = QJsonArray{qRound(shown.left()), qRound(shown.top()), qRound(shown.right()),
                                    qRound(shown.bottom())};
            if (QQuickItem* over = drawerAt(root, seen.center(), item); over && over != item && !item->isAncestorOf(over)) {
                // A popup (a sheet, a list, a note), a modal popup's dim, a
                // page stacked over another and a message bar lie over the
                // page behind them on purpose.
                QQuickItem* popup = popupOf(over);
                const bool dim = over->parentItem() && over->parentItem()->inherits("QQuickOverlay");
                const bool behind = dim || (popup && popup != popupOf(item)) || stackedOver(over, item) ||
                                    inMessageBar(over);
                o[behind ? "behindPopup" : "coveredBy"] = nameOf(over);
            }
            out.append(o);
        }
    }
    for (QQuickItem* child : drawnChildren(item))
        collectScreen(root, child, clip, out);
}

// What every shown window draws: its place on the screen and its items.
QByteArray screenOf()
{
    QJsonArray windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        QJsonArray items;
        // Unbounded: the window's own edge is what the test checks against.
        collectScreen(quick->contentItem(), quick->contentItem(), QRectF(-1e6, -1e6, 2e6, 2e6), items);
        const QPoint at = quick->mapToGlobal(QPoint(0, 0));
        windows.append(QJsonObject{{"x", at.x()}, {"y", at.y()}, {"w", quick->width()}, {"h", quick->height()},
                                   {"color", quick->color().name()}, {"items", items}});
    }
    return "screen " + QJsonDocument(windows).toJson(QJsonDocument::Compact);
}

// What still moves in a window's objects (items, and what they declare:
// animations, transitions, popups), "" when nothing does. A stack's page
// is in place once no transition runs and it shows at full opacity.
QByteArray stillMoving(QObject* object, QSet<QObject*>& seen)
{
    if (seen.contains(object))
        return {};
    seen.insert(object);
    const auto named = [object](const char* what) {
        return QByteArray(what) + ": " +
               (object->objectName().isEmpty() ? QByteArray(object->metaObject()->className())
                                               : object->objectName().toUtf8());
    };
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item && !item->isVisible())
        return {};
    if (item && item->inherits("QQuickStackView")) {
        if (item->property("busy").toBool())
            return named("a page slides in");
        auto* page = item->property("currentItem").value<QQuickItem*>();
        if (page && page->opacity() < 1.0)
            return named("a page fades in") + " (" + QByteArray::number(page->opacity(), 'f', 2) + ")";
    }
    if (item && item->inherits("QQuickFlickable") && item->property("moving").toBool())
        return named("a list moves");
    if (object->inherits("QQuickPopup") && object->property("visible").toBool() != object->property("opened").toBool())
        return named("a popup opens or closes");
    if (object->inherits("QQuickTransition") && object->property("running").toBool())
        return named("a transition runs");
    // Animation.Infinite is -1.
    if (object->inherits("QQuickAbstractAnimation") && object->property("running").toBool() &&
        !object->property("paused").toBool() && object->property("loops").toInt() >= 0)
        return named("an animation runs");
    QList<QObject*> next = object->children();
    if (item)
        for (QQuickItem* child : item->childItems())
            next << child;
    for (QObject* child : next)
        if (QByteArray why = stillMoving(child, seen); !why.isEmpty())
            return why;
    return {};
}

// Frames each window has shown, counted as the render loop swaps them.
struct Frames {
    QPointer<QQuickWindow> window;
    QAtomicInt swapped;
    // The count when the window was first seen still, -1 while it moves.
    int stillAt = -1;
};
QHash<QQuickWindow*, std::shared_ptr<Frames>> g_frames;

// Whether every shown window keeps still and shows it: a frame has been
// swapped since it was first seen still (what is on the screen is drawn
// from the state read, not from one a step before it). A window still on
// the first ask is drawn once more for it.
QByteArray settledOf()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick || !quick->isVisible())
            continue;
        std::shared_ptr<Frames>& frames = g_frames[quick];
        if (!frames || frames->window != quick) {
            frames = std::make_shared<Frames>();
            frames->window = quick;
            QObject::connect(quick, &QQuickWindow::frameSwapped, quick,
                             [counted = frames] { counted->swapped.fetchAndAddRelaxed(1); }, Qt::DirectConnection);
        }
        QSet<QObject*> seen;
        QByteArray why = stillMoving(quick->contentItem(), seen);
        if (why.isEmpty())
            why = stillMoving(quick, seen);
        if (!why.isEmpty()) {
            frames->stillAt = -1;
            return "settled false " + why;
        }
        if (frames->stillAt < 0) {
            frames->stillAt = frames->swapped.loadRelaxed();
            quick->update();
        }
        if (frames->swapped.loadRelaxed() == frames->stillAt)
            return "settled false no frame drawn since it keeps still";
    }
    // The next ask waits for a frame of its own.
    for (const std::shared_ptr<Frames>& frames : std::as_const(g_frames))
        frames->stillAt = -1;
    return "settled true";
}

// Where in the item a tap lands on it (or on what holds it): its middle,
// else the first of the middles of its ninths that nothing else covers (a
// row half under a bar). Empty when something covers all of them; `cover`
// then names it.
std::optional<QPointF> tapPoint(QQuickItem* item, QByteArray* cover)
{
    QQuickItem* root = item->window()->contentItem();
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF window(0, 0, item->window()->width(), item->window()->height());
    QList<QPointF> points{scene.center()};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            points << QPointF(scene.left() + scene.width() * (2 * column + 1) / 6,
                              scene.top() + scene.height() * (2 * row + 1) / 6);
    for (const QPointF& p : points) {
        if (!window.contains(p))
            continue;
        QQuickItem* receiver = receiverAt(root, p);
        if (!receiver || receiver == item || item->isAncestorOf(receiver) || receiver->isAncestorOf(item))
            return p;
        if (cover->isEmpty())
            *cover = receiver->objectName().isEmpty() ? QByteArray(receiver->metaObject()->className())
                                                      : receiver->objectName().toUtf8();
    }
    return std::nullopt;
}

// Whether the item is settled for a tap: it shows, takes input, lies inside
// an exposed window, and nothing on the way moves; the answer ends with the
// point where a tap lands on it, or with what covers it. The caller sees it
// still from one answer to the next (a Behavior on its position or opacity
// is no popup or page) before it taps.
QByteArray readyOf(const QString& name)
{
    QQuickItem* item = findVisible(name);
    if (!item)
        return "none";
    QQuickWindow* window = item->window();
    if (!window || !window->isExposed())
        return "busy the window is not exposed";
    if (!item->isEnabled())
        return "busy disabled";
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (!QRectF(0, 0, window->width(), window->height()).contains(scene.center()))
        return "busy outside the window";
    for (QObject* root : {static_cast<QObject*>(window->contentItem()), static_cast<QObject*>(window)})
        if (QByteArray why = unsettled(root, item); !why.isEmpty())
            return "busy " + why;
    QByteArray cover;
    const std::optional<QPointF> tap = tapPoint(item, &cover);
    const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
    const QPointF at = tap ? window->contentItem()->mapToGlobal(*tap) : QPointF();
    return "ready " + QByteArray::number(qRound(topLeft.x())) + ' ' + QByteArray::number(qRound(topLeft.y())) + ' ' +
           QByteArray::number(qRound(item->width())) + ' ' + QByteArray::number(qRound(item->height())) + ' ' +
           QByteArray::number(shownOpacity(item), 'f', 3) + ' ' +
           (tap ? QByteArray::number(qRound(at.x())) + ' ' + QByteArray::number(qRound(at.y())) : "covered by " + cover);
}

// Whether a shown item, or an item within it, has the keyboard (a field
// one types into).
QByteArray focusOf(const QString& name)
{
    QQuickItem* item = findVisible(name);
    if (!item)
        return "none";
    // A popup found by its name shows through its content, while the
    // keyboard goes to the popup's own item around it.
    if (item->parentItem() && item->parentItem()->inherits("QQuickPopupItem"))
        item = item->parentItem();
    // A field made of parts has the keyboard when one of its parts has it.
    QQuickItem* focused = item->window() ? item->window()->activeFocusItem() : nullptr;
    const bool has = focused && (focused == item || item->isAncestorOf(focused));
    return has ? "focus true" : "focus false";
}

// Where the program last saw the pointer over one of its windows, in screen
// pixels: a click right after the pointer arrived is one the window has
// seen arrive.
class PointerWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseMove || type == QEvent::Enter) && qobject_cast<QQuickWindow*>(watched)) {
            const auto* pointed = static_cast<QSinglePointEvent*>(event);
            last_ = pointed->globalPosition().toPoint();
            known_ = true;
        }
        return false;
    }
    QByteArray answer() const
    {
        if (!known_)
            return "pointer none";
        return "pointer " + QByteArray::number(last_.x()) + ' ' + QByteArray::number(last_.y());
    }

private:
    QPoint last_;
    bool known_ = false;
};

// The rectangle "plant" laid over an item, while it is there.
QPointer<QQuickItem> g_plant;

QByteArray plant(const QString& name)
{
    const bool had = g_plant;
    delete g_plant.data();
    if (name.isEmpty())
        return had ? "plant true" : "plant false";
    // On top of the window's content, not beside the item, where a layout
    // would move it out of the way.
    QQuickItem* item = findVisible(name);
    QQmlEngine* engine = item ? qmlEngine(item) : nullptr;
    QQuickItem* parent = item && item->window() ? item->window()->contentItem() : nullptr;
    if (!engine || !parent)
        return "plant false";
    QQmlComponent component(engine);
    component.setData("import QtQuick\nRectangle { objectName: \"probePlant\"; color: \"#808080\" }", QUrl());
    auto* cover = qobject_cast<QQuickItem*>(component.create());
    if (!cover)
        return "plant false";
    g_plant = cover;
    cover->setParentItem(parent);
    cover->setZ(1e6);
    const QRectF box = item->mapRectToItem(parent, QRectF(0, 0, item->width(), item->height()));
    cover->setPosition(box.topLeft());
    cover->setSize(box.size());
    return "plant true";
}

// The translation "words" laid over the program's own, while it is there.
std::unique_ptr<QTranslator> g_words;

QByteArray words(const QString& language)
{
    QQmlEngine* engine = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* quick = qobject_cast<QQuickWindow*>(w); quick && !engine)
            engine = qmlEngine(quick->contentItem()->childItems().value(0));
    if (g_words) {
        QCoreApplication::removeTranslator(g_words.get());
        g_words.reset();
    }
    bool laid = false;
    if (!language.isEmpty()) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QStringLiteral(":/i18n/telvoy_") + language + QStringLiteral(".qm"))) {
            QCoreApplication::installTranslator(t.get());
            g_words = std::move(t);
            laid = true;
        }
    }
    if (engine)
        engine->retranslate();
    return engine && (laid || language.isEmpty()) ? "words true" : "words false";
}

class Probe : public QObject {
public:
    explicit Probe(const QString& path)
    {
        qApp->installEventFilter(&pointer_);
        QLocalServer::removeServer(path);
        if (!server_.listen(path)) {
            qWarning("telvoyprobe: cannot listen on %s", qPrintable(path));
            return;
        }
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                    while (socket->canReadLine()) {
                        const QByteArray line = socket->readLine().trimmed();
                        QByteArray answer = "unknown";
                        if (line.startsWith("where "))
                            answer = where(QString::fromUtf8(line.mid(6)));
                        else if (line.startsWith("text "))
                            answer = textOf(QString::fromUtf8(line.mid(5)));
                        else if (line.startsWith("texts "))
                            answer = textsOf(QString::fromUtf8(line.mid(6)));
                        else if (line.startsWith("reading "))
                            answer = readingOf(QString::fromUtf8(line.mid(8)));
                        else if (line.startsWith("windowcolor "))
                            answer = windowColorOf(QString::fromUtf8(line.mid(12)));
                        else if (line.startsWith("value "))
                            answer = valueOf(QString::fromUtf8(line.mid(6)));
                        else if (line.startsWith("enabled "))
                            answer = enabledOf(QString::fromUtf8(line.mid(8)));
                        else if (line.startsWith("ready "))
                            answer = readyOf(QString::fromUtf8(line.mid(6)));
                        else if (line.startsWith("focus "))
                            answer = focusOf(QString::fromUtf8(line.mid(6)));
                        else if (line == "screen")
                            answer = screenOf();
                        else if (line == "plant" || line.startsWith("plant "))
                            answer = plant(QString::fromUtf8(line.mid(6)));
                        else if (line == "words" || line.startsWith("words "))
                            answer = words(QString::fromUtf8(line.mid(6)));
                        else if (line == "settled")
                            answer = settledOf();
                        else if (line == "pointer")
                            answer = pointer_.answer();
                        socket->write(answer + '\n');
                    }
                });
            }
        });
    }

private:
    PointerWatch pointer_;
    QLocalServer server_;
};

class ProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "telvoy_probe.json")
public:
    QObject* create(const QString& key, const QString& argument) override
    {
        if (key.compare(QLatin1String("telvoyprobe"), Qt::CaseInsensitive) != 0 || argument.isEmpty())
            return nullptr;
        return new Probe(argument);
    }
};

} // namespace

#include "telvoy_probe.moc"
