/*
 * Hands the platform Brenlo's start-up record: window description, form factory, title, locale and
 * icon.
 */
#include "brenlo_startup.h"

#include "brenlo.h"
#include "brenlo_icon.h"
#include "brenlo_window.h"
#include "startup.h"

namespace {

std::unique_ptr<FormCode> CreateBrenlo(Controls& controls) {
    return std::make_unique<Brenlo>(controls);
}

}  // namespace

const StartupRecord& BrenloStartup() {
    // Built on the first call only; every caller then shares this one record.
    static const StartupRecord record{
        .startObject = BrenloWindow(),
        .createFormCode = CreateBrenlo,
        .applicationTitle = kBrenloTitle,
        .executableName = u"Brenlo",
        .locale = 1033,
        .icon = BrenloIconImages(),
    };
    return record;
}
