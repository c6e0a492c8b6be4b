// LeadingNumber on any text: the result is a finite number, and its decimal text (ScaleText)
// reads back as the same number.
#include <cmath>
#include <string_view>

#include "fuzz_target.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double v = settings::LeadingNumber(text);
    if (!std::isfinite(v)) FuzzFail("LeadingNumber gave a number that is not finite");
    if (settings::LeadingNumber(settings::ScaleText(v)) != v) {
        FuzzFail("ScaleText of the number does not read back as the same number");
    }
    return 0;
}
