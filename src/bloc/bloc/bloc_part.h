#pragma once

// A part of a controller that owns a slice of what the controller's views
// show: the slice lives here, only the part's own events change it, and
// `changed` comes with every new value, so that what changes a field is read
// in one file. The controller composes: it hands the part its events and
// its views the part's slice, and never emits the slice as its own state.
// After close() the slice changes no more.
//
// One-shot prompts are of each controller's own kind: the parts of a
// controller that has them derive from a base that adds a typed `presented`
// signal (CorePart), and a slice part takes that base as its second argument.

#include <QObject>

#include <utility>

namespace tvy {

class BlocPart : public QObject {
    Q_OBJECT

public:
    void close() { closed_ = true; }
    bool closed() const { return closed_; }

Q_SIGNALS:
    void changed();

protected:
    explicit BlocPart(QObject* parent = nullptr) : QObject(parent) {}

private:
    bool closed_ = false;
};

// The part's slice of kind S, over Base (BlocPart or one of its kind).
template <class S, class Base = BlocPart>
class SlicePart : public Base {
public:
    using State = S;

    const S& state() const { return state_; }
    // Replaces the slice as a whole (what the views show now).
    void show(S next)
    {
        if (this->closed() || next == state_)
            return;
        state_ = std::move(next);
        Q_EMIT this->changed();
    }

protected:
    explicit SlicePart(S initial = {}, QObject* parent = nullptr) : Base(parent), state_(std::move(initial)) {}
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
