#include "tovra/words/model_texts.h"

#include <QtGlobal>

#include "tovra/words/translation.h"

namespace tovra::words {

namespace {

constexpr const char* model_context = "tovra_core";

// The model's texts as lupdate should find them; tovra_core holds the same texts, and
// the translation test fails when one that is shown has no translation.
[[maybe_unused]] constexpr const char* marked[] = {
    QT_TRANSLATE_NOOP("tovra_core", "Fill the screen"),
    QT_TRANSLATE_NOOP("tovra_core", "Centre at 80%"),
    QT_TRANSLATE_NOOP("tovra_core", "Left half"),
    QT_TRANSLATE_NOOP("tovra_core", "Right half"),
    QT_TRANSLATE_NOOP("tovra_core", "Top half"),
    QT_TRANSLATE_NOOP("tovra_core", "Bottom half"),
    QT_TRANSLATE_NOOP("tovra_core", "Top-left quarter"),
    QT_TRANSLATE_NOOP("tovra_core", "Top-right quarter"),
    QT_TRANSLATE_NOOP("tovra_core", "Bottom-left quarter"),
    QT_TRANSLATE_NOOP("tovra_core", "Bottom-right quarter"),
    QT_TRANSLATE_NOOP("tovra_core", "Do nothing"),
    QT_TRANSLATE_NOOP("tovra_core", "Could not check for updates. Try again later."),
    QT_TRANSLATE_NOOP("tovra_core", "Could not open the download page."),
};

}  // namespace

std::string zone_label(std::optional<tovra_core::zone::Zone> zone) {
  return local(model_context, tovra_core::zone::label(zone).data());
}

std::string model_text(const std::string& text) { return local(model_context, text.c_str()); }

}  // namespace tovra::words
