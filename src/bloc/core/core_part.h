#pragma once

// A part of the main window that owns a slice of what the window shows
// (BlocPart: only the part's own events change it, `changed` comes with
// every new value). Its one-shot events go up as `presented`, each after the
// slice it goes with; the controller hands them to the views. After close()
// neither the slice nor a prompt changes any more.

#include "bloc/bloc/bloc_part.h"
#include "bloc/core/core_state.h"

namespace tvy {

class CorePart : public BlocPart {
    Q_OBJECT

Q_SIGNALS:
    void presented(const tvy::CorePresentationEvent& event);

protected:
    explicit CorePart(QObject* parent = nullptr) : BlocPart(parent) {}
    void prompt(const CorePresentationEvent& event)
    {
        if (!closed())
            Q_EMIT presented(event);
    }
};

// The part's slice of kind S.
template <class S>
class CoreSlicePart : public SlicePart<S, CorePart> {
protected:
    using SlicePart<S, CorePart>::SlicePart;
};

} // namespace tvy
