#pragma once

// Keeps a chat composer's unsent text as its dialog's draft: a change is
// saved once the agent has stopped typing for the quiet time, a change the
// window leaves behind is saved at once, and the text the composer holds when
// the chat closes is stored then. The keeper decides when and what to save;
// its controller stores it (through an event of its own, so that the state
// shows the new draft) and tells the keeper what happened.
//
// "The saved draft" is the text the service is known to hold: seeded from the
// loaded chat, set by every save. A text equal to it is never saved again.

#include "base/helpers/debouncer.h"

#include <functional>
#include <optional>
#include <string>

namespace tvy {

class DraftKeeper {
public:
    // Called with the draft to store (none deletes it); the controller binds
    // it to its own lifetime.
    using Save = std::function<void(std::optional<std::string> draft)>;

    DraftKeeper(int quietMs, Save save) : debouncer_(quietMs), save_(std::move(save)) {}

    // The draft a text makes: none for a blank text.
    static std::optional<std::string> draftOf(const std::optional<std::string>& text);

    // Whether drafts may be written: the agent may write in the chat and it
    // has a dialog to hold them. A change while not writable is remembered,
    // never saved.
    void setWritable(bool writable) { writable_ = writable; }
    bool writable() const { return writable_; }

    // The composer's text changed: saved after the quiet time, unless it is
    // the saved draft again (then a pending save is dropped).
    void textChanged(std::string text);
    // The composer was filled with the service's draft: nothing to save.
    void seed(std::string text);
    // The window went away: a change not yet saved is saved now.
    void flush();
    // A save of `text` starts: returns the draft it stores, which from now
    // on counts as saved (also when storing it fails: it is tried again only
    // after the next change or at close).
    std::optional<std::string> saving(const std::optional<std::string>& text);
    // The text went out as a message: the composer and the draft are empty.
    void sent();
    // The text is dropped together with the draft (the conversation ends).
    void discard();
    // The chat closes: the draft to store now, changed or not; nothing is
    // saved after this.
    std::optional<std::string> closing();
    // Drops a pending save.
    void cancel() { debouncer_.cancel(); }

    const std::string& text() const { return text_; }
    bool isPending() const { return debouncer_.isPending(); }

private:
    Debouncer debouncer_;
    Save save_;
    bool writable_ = true;
    std::string text_;
    std::string saved_;
};

} // namespace tvy
