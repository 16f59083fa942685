#include "framework/shell/optionsoverlay.h"

namespace zor {

namespace {

OptionPtr<> CopyOf(const TZorOption& options) {
    OptionPtr<> copy = TZorOption::CreateInstance(options.Class());
    copy->Assign(options);
    return copy;
}

// Walks the property tables of four objects of one class together.
void TakeBackOverlay(TZorOption& result, TZorOption& current, TZorOption& before,
                     TZorOption& after) {
    for (const PropDesc* prop : current.Class().Properties()) {
        if (prop->kind == PropKind::Section) {
            TZorOption* sections[] = {result.Section(prop->name), current.Section(prop->name),
                                      before.Section(prop->name), after.Section(prop->name)};
            bool all = true;
            for (TZorOption* section : sections) all = all && section != nullptr;
            if (all) TakeBackOverlay(*sections[0], *sections[1], *sections[2], *sections[3]);
        } else if (prop->kind == PropKind::Text) {
            if (prop->getText(current) == prop->getText(after))
                prop->setText(result, prop->getText(before));
        } else if (prop->getOrdinal(current) == prop->getOrdinal(after)) {
            prop->setOrdinal(result, prop->getOrdinal(before));
        }
    }
}

}  // namespace

OptionsOverlay::OptionsOverlay(TZorOption& options, const std::string& overlayFile)
    : before_(CopyOf(options)) {
    options.Load(overlayFile);
    after_ = CopyOf(options);
}

OptionPtr<> OptionsOverlay::WithoutOverlay(TZorOption& options) const {
    OptionPtr<> result = CopyOf(options);
    TakeBackOverlay(*result, options, *before_, *after_);
    return result;
}

}  // namespace zor
