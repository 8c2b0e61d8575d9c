/*
 * Decides what to save by comparing text_, what the composer holds, with saved_, what counts as
 * stored: typing moves only text_, while seeding, saving, sending and closing make the two equal,
 * so that a later flush() finds nothing to do.
 */
#include "bloc/bloc/draft_keeper.h"

#include <QString>

namespace tvy {

std::optional<std::string> DraftKeeper::draftOf(const std::optional<std::string>& text)
{
    // Trimming only tests for blankness: " hi " is returned with its spaces.
    if (!text || QString::fromStdString(*text).trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void DraftKeeper::textChanged(std::string text)
{
    text_ = std::move(text);
    if (!writable_)
        return;
    if (text_ == saved_) {
        debouncer_.cancel();
        return;
    }
    // The text is read when the time is up: the newest one is saved.
    debouncer_.run([this] { save_(draftOf(text_)); });
}

void DraftKeeper::seed(std::string text)
{
    saved_ = std::move(text);
    text_ = saved_;
}

void DraftKeeper::flush()
{
    if (!writable_ || text_ == saved_)
        return;
    debouncer_.cancel();
    save_(draftOf(text_));
}

std::optional<std::string> DraftKeeper::saving(const std::optional<std::string>& text)
{
    debouncer_.cancel();
    std::optional<std::string> draft = draftOf(text);
    // A blank text is remembered as "", the same as no draft, so flush() sees no difference
    // afterwards.
    saved_ = draft.value_or(std::string());
    text_ = saved_;
    return draft;
}

void DraftKeeper::sent()
{
    debouncer_.cancel();
    text_.clear();
    saved_.clear();
}

void DraftKeeper::discard()
{
    text_.clear();
    debouncer_.cancel();
}

std::optional<std::string> DraftKeeper::closing()
{
    debouncer_.cancel();
    saved_ = text_;
    return draftOf(text_);
}

} // namespace tvy
