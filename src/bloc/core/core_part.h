#pragma once

// A part of the main window that owns a slice of what the window shows: the
// slice lives here, only the part's own events change it, and `changed`
// comes with every new value, so that what changes (say) the download's
// progress is read in one file. Its one-shot events go up as `presented`,
// each after the slice it goes with; the controller hands them to the views.
// After close() neither the slice nor a prompt changes any more.

#include "bloc/core/core_state.h"

#include <QObject>

#include <utility>

namespace tvy {

class CorePart : public QObject {
    Q_OBJECT

public:
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

Q_SIGNALS:
    void changed();
    void presented(const tvy::CorePresentationEvent& event);

protected:
    explicit CorePart(QObject* parent = nullptr) : QObject(parent) {}
    void prompt(const CorePresentationEvent& event)
    {
        if (!closed_)
            Q_EMIT presented(event);
    }

private:
    bool closed_ = false;
};

// The part's slice of kind S.
template <class S>
class CoreSlicePart : public CorePart {
public:
    using State = S;

    const S& state() const { return state_; }
    // Replaces the slice as a whole (what the views show now).
    void show(S next)
    {
        if (closed() || next == state_)
            return;
        state_ = std::move(next);
        Q_EMIT changed();
    }

protected:
    explicit CoreSlicePart(S initial = {}, QObject* parent = nullptr) : CorePart(parent), state_(std::move(initial)) {}
    // The slice as `edit` changes it.
    template <class Edit>
    void change(Edit edit)
    {
        S next = state_;
        edit(next);
        show(std::move(next));
    }

private:
    S state_;
};

} // namespace tvy
